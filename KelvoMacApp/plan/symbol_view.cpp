/*
 * Paints one symbol across its own rectangle, looking its colour up at each paint.
 */
#include "KelvoMacApp/plan/symbol_view.h"

#include "KelvoMacApp/theme/symbol_glyph.h"

namespace kelvo::app {

SymbolView::SymbolView(const ThemeStore& theme, std::string symbol, int pixels, Token colour, QWidget* parent)
    : PaintedWidget(theme, parent), symbol_(std::move(symbol)), pixels_(pixels), colour_(colour) {
    // Reads pixels_, which the initialiser list has already set: 11 pixels gives a 15 by 15
    // widget.
    setFixedSize(sizeHint());
}

void SymbolView::paint(QPainter& painter) {
    paintSymbol(painter, QRectF(rect()), symbol_, pixels_, theme().color(colour_), QFont::DemiBold);
}

}  // namespace kelvo::app
