/*
 * Paints a sidebar entry and keeps the two things that change about it: whether it is current, and
 * its badge. Both setters return early when nothing changed, because the sidebar calls them on
 * every row at each refresh; otherwise each call would repaint, and setCurrent() would also
 * announce a change that didn't happen.
 */
#include "KelvoMacApp/shell/sidebar_row.h"

#include <QPainter>

#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

SidebarRow::SidebarRow(const ThemeStore& theme, const PageEntry& entry, QWidget* parent)
    : PaintedButton(theme, parent), entry_(entry) {
    setText(shown(entry.title));
    setAccessibleName(text());
    setCheckable(false);
    setMinimumHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarRow::setCurrent(bool current) {
    if (current_ == current) return;
    current_ = current;
    update();
    QAccessible::State changed;
    // The flag names which state changed, not its new value, so it is set on deselection too.
    changed.selected = true;
    announceStateChange(this, changed);
}

void SidebarRow::setBadge(const std::optional<QString>& badge) {
    if (badge_ == badge) return;
    badge_ = badge;
    update();
}

void SidebarRow::paint(QPainter& painter) {
    const ThemeStore& colours = theme();
    QRectF row = QRectF(rect()).adjusted(8, 1, -8, -1);
    if (current_)
        fillRounded(painter, row, 6, colours.color(Token::accentSubtle));
    else if (hovered())
        fillRounded(painter, row, 6, colours.color(Token::fillHover));
    // Only the symbol takes this colour; the title stays in textPrimary, current or not.
    QColor label = colours.color(current_ ? Token::accentText : Token::textPrimary);
    paintSymbol(painter, QRectF(row.left() + 6, row.top(), 20, row.height()), entry_.symbol, 14, label);
    painter.setFont(themeFont(FontRole::body));
    painter.setPen(colours.color(Token::textPrimary));
    // A widget 200 wide gives a row of 184: the title starts 32 in and gets 184 - 32 - 60 = 92,
    // leaving the last 60 to the badge.
    QRectF titleArea(row.left() + 32, row.top(), row.width() - 32 - 60, row.height());
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (badge_) {
        painter.setFont(themeFont(FontRole::caption));
        painter.setPen(colours.color(Token::sidebarLabel));
        painter.drawText(row.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, *badge_);
    }
}

}  // namespace kelvo::app
