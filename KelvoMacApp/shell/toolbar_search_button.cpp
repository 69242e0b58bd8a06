/*
 * Draws the button by hand from left to right: symbol, text, key chip. sizeHint() and paint() add
 * up the same distances separately, so a change to one has to be made in the other or the chip no
 * longer fits.
 */
#include "KelvoMacApp/shell/toolbar_search_button.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

ToolbarSearchButton::ToolbarSearchButton(const ThemeStore& theme, QWidget* parent)
    : PaintedButton(theme, parent), keys_(shown("⌘K")) {
    setText(shown("Search or run a command"));
    setAccessibleName(text());
    setPlainToolTip(this, shown("Command palette (⌘K)"));
    // Needs the text and keys_ in place, as sizeHint() measures both.
    setFixedSize(sizeHint());
}

QSize ToolbarSearchButton::sizeHint() const {
    // 8 + 14 + 6 is the 28 at which paint() starts the text. With a text of 130.4 and a chip of 30
    // the sum is 198.4, rounded up to 199 so that the fraction isn't cut off.
    double width = 8 + 14 + 6 + QFontMetricsF(themeFont(FontRole::callout)).horizontalAdvance(text()) + 6 +
                   keyHintSize(keys_).width() + 4;
    return {int(std::ceil(width)), 26};
}

void ToolbarSearchButton::paint(QPainter& painter) {
    const ThemeStore& colours = theme();
    QColor colour = colours.color(Token::textTertiary);
    if (hovered()) fillRounded(painter, QRectF(rect()), 6, colours.color(Token::fillHover));
    paintSymbol(painter, QRectF(8, 0, 14, height()), "magnifyingglass", 12, colour);
    painter.setFont(themeFont(FontRole::callout));
    painter.setPen(colour);
    double textWidth = QFontMetricsF(painter.font()).horizontalAdvance(text());
    painter.drawText(QRectF(28, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    QSizeF chip = keyHintSize(keys_);
    paintKeyHint(painter, QRectF(28 + textWidth + 6, (height() - chip.height()) / 2, chip.width(), chip.height()), keys_,
                 colours);
}

}  // namespace kelvo::app
