#pragma once
// A link of a reply's text as its own object for screen readers: role link,
// named by its text, standing over the words it covers. It paints nothing and
// lets the mouse through to the text beneath (which takes the click); its
// press action, as a screen reader's default action, hands the address to
// `open` after the same scheme check as a click.

#include <functional>

#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class MarkdownLink : public PaintedButton {
public:
    MarkdownLink(const ThemeStore& theme, const QString& text, const QString& address,
                 std::function<void(const QString&)> open, QWidget* parent);
    QAccessible::Role accessibleRole() const override { return QAccessible::Link; }
    const QString& address() const { return address_; }

protected:
    void paint(QPainter&) override {}

private:
    QString address_;
};

}  // namespace kelvo::app
