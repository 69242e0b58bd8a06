#pragma once
// A suggested question: its text in the callout font on a neutralSoft
// capsule, inset 12 points left and right and 6 top and bottom.

#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class SuggestionButton : public PaintedButton {
public:
    SuggestionButton(const ThemeStore& theme, const QString& question, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paint(QPainter& painter) override;
    double focusRadius() const override { return height() / 2.0; }
};

}  // namespace kelvo::app
