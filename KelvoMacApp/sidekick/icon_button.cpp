/*
 * Draws a symbol centred in a fixed square, with its colour looked up at each paint. The shown
 * form of the tip serves both as tooltip and as accessible name.
 */
#include "KelvoMacApp/sidekick/icon_button.h"

#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"

namespace kelvo::app {

IconButton::IconButton(const ThemeStore& theme, std::string symbol, std::string_view tip, QWidget* parent)
    : PaintedButton(theme, parent), symbol_(std::move(symbol)) {
    // Must agree with the size sizeHint returns.
    setFixedSize(26, 26);
    setAccessibleName(shown(tip));
    setPlainToolTip(this, shown(tip));
}

void IconButton::paint(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    paintSymbol(painter, QRectF(rect()), symbol_, 12, theme().color(Token::textSecondary));
}

}  // namespace kelvo::app
