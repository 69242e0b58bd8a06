/*
 * Paints a small chevron turned by an open state that is fixed at construction: a press changes
 * nothing here, and the other state needs a new button.
 */
#include "KelvoMacApp/pages/history/chevron_button.h"

#include <QPainter>

#include "KelvoMacApp/theme/symbol_glyph.h"

namespace kelvo::app {

ChevronButton::ChevronButton(const ThemeStore& theme, bool open, QWidget* parent)
    : PaintedButton(theme, parent), open_(open) {
    setFixedSize(16, 16);
    setCursor(Qt::PointingHandCursor);
}

QString ChevronButton::accessibleValue() const { return open_ ? "open" : "closed"; }

void ChevronButton::paint(QPainter& painter) {
    QRectF box(rect());
    // A painter rotates about its origin, so the origin goes to the box's centre first and back
    // afterwards; otherwise the symbol would swing out of the box.
    painter.translate(box.center());
    if (open_) painter.rotate(90);
    painter.translate(-box.center());
    paintSymbol(painter, box, "chevron.right", 10, theme().color(Token::textTertiary), QFont::DemiBold);
}

}  // namespace kelvo::app
