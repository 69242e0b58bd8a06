#pragma once
// The upper-case caption above a section, announced as a heading.

#include "KelvoMacApp/shell/components/painted_widget.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

class Eyebrow : public PaintedWidget {
public:
    Eyebrow(const ThemeStore& theme, const QString& text, Token colour, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::Heading; }
    // Every letter upper-cased, whatever the locale.
    static QString caption(const QString& text);

protected:
    void paint(QPainter& painter) override;

private:
    QFont font() const;
    QString text_;
    Token colour_;
};

}  // namespace kelvo::app
