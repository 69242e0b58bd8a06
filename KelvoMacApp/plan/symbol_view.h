#pragma once
// One symbol glyph in a theme colour, as a fixed-size widget.

#include <string>

#include "KelvoMacApp/shell/components/painted_widget.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

class SymbolView : public PaintedWidget {
public:
    SymbolView(const ThemeStore& theme, std::string symbol, int pixels, Token colour, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {pixels_ + 4, pixels_ + 4}; }
    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }

protected:
    void paint(QPainter& painter) override;

private:
    std::string symbol_;
    int pixels_;
    Token colour_;
};

}  // namespace kelvo::app
