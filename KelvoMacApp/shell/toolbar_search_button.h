#pragma once
// The toolbar's button that opens the command palette: a magnifying glass,
// "Search or run a command" and the Ctrl+K chip.

#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class ToolbarSearchButton : public PaintedButton {
public:
    ToolbarSearchButton(const ThemeStore& theme, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paint(QPainter& painter) override;

private:
    QString keys_;
};

}  // namespace kelvo::app
