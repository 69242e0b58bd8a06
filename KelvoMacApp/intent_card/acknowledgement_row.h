#pragma once
// The extra acknowledgement of a large proposal: a check box and its text;
// a click on either flips the tick. Screen readers meet one check box named
// by the text, "On" or "Off".

#include <QWidget>

#include <functional>

#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class CheckBox;

class AcknowledgementRow : public QWidget {
public:
    AcknowledgementRow(const ThemeStore& theme, bool ticked, std::function<void()> flip, QWidget* parent = nullptr);
    CheckBox* box() const { return box_; }

private:
    CheckBox* box_;
};

}  // namespace kelvo::app
