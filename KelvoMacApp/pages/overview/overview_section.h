#pragma once
// One block of the Overview with its own observer: `build` makes the block
// (or nothing, which hides the slot) and runs inside the observer's track, so
// the block is made again only when a field it read changes, and the other
// blocks stay as they are.

#include <QWidget>

#include <functional>

#include "KelvoMacApp/foundation/observer.h"

namespace kelvo::app {

class OverviewSection : public QWidget {
public:
    using Build = std::function<QWidget*(QWidget* parent)>;
    OverviewSection(Build build, QWidget* parent);

private:
    void rebuild();

    Build build_;
    QWidget* block_ = nullptr;
    Observer observer_;
};

}  // namespace kelvo::app
