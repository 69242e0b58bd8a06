/*
 * Draws a clickable row that stays unaware of its destination: the owner connects the click. The
 * title lives in the button's own text, while the detail is kept here for painting and as the
 * accessible value.
 */
#include "KelvoMacApp/pages/overview/explore_row.h"

#include <QPainter>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/row_text.h"
#include "KelvoMacApp/theme/symbol_glyph.h"

namespace kelvo::app {

ExploreRow::ExploreRow(const ThemeStore& theme, std::string symbol, const QString& title, const QString& detail,
                       QWidget* parent)
    : PaintedButton(theme, parent), symbol_(std::move(symbol)), detail_(detail) {
    setText(title);
    setAccessibleName(title);
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ExploreRow::paint(QPainter& painter) {
    const ThemeStore& colours = theme();
    paintRowBackground(painter, QRectF(rect()), false, hovered(), colours);
    QRectF inner = QRectF(rect()).adjusted(12, 6, -12, -6);
    paintSymbol(painter, QRectF(inner.left(), inner.top(), 20, inner.height()), symbol_, 14,
                colours.color(Token::textSecondary));
    // Leaves 32 points for the symbol on the left and 24 for the chevron on the right. In a row
    // 640 wide the texts run from 44 to 604 and the chevron's box starts at 612.
    QRectF texts(inner.left() + 32, inner.top(), inner.width() - 32 - 24, inner.height());
    // The title ends just above the middle and the detail starts there; a
    // narrow page cuts either with "…".
    const double middle = texts.top() + texts.height() / 2 + 1;
    const double titleHeight = rowLineHeight(FontRole::body);
    drawRowText(painter, QRectF(texts.left(), middle - titleHeight, texts.width(), titleHeight), text(), FontRole::body,
                colours.color(Token::textPrimary), Qt::AlignLeft);
    drawRowText(painter, QRectF(texts.left(), middle, texts.width(), rowLineHeight(FontRole::caption)), detail_,
                FontRole::caption, colours.color(Token::textTertiary), Qt::AlignLeft);
    paintSymbol(painter, QRectF(inner.right() - 16, inner.top(), 16, inner.height()), "chevron.right", 13,
                colours.color(Token::textTertiary), QFont::DemiBold);
}

}  // namespace kelvo::app
