#pragma once
// The composer field's frame: a 10-point rounded rectangle in surface with a
// 0.5-point outline in border, the text inset 12 points left and right and
// 8 top and bottom.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class ComposerFrame : public QWidget {
public:
    // Takes `field` as its child.
    ComposerFrame(const ThemeStore& theme, QWidget* field, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemeStore& theme_;
    Observer observer_;
};

}  // namespace kelvo::app
