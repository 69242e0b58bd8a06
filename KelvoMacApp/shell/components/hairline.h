#pragma once
// A separator exactly one device pixel thick on every screen.

#include "KelvoMacApp/shell/components/painted_widget.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

class Hairline : public PaintedWidget {
public:
    Hairline(const ThemeStore& theme, Qt::Orientation axis, Token colour, QWidget* parent = nullptr,
             int indent = 0);
    QAccessible::Role accessibleRole() const override { return QAccessible::Separator; }

protected:
    void paint(QPainter& painter) override;

private:
    Qt::Orientation axis_;
    Token colour_;
    int indent_;
};

}  // namespace kelvo::app
