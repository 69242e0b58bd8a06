#include "KelvoMacApp/pages/overview/explore_row.h"

#include <QPainter>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"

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
    QRectF texts(inner.left() + 32, inner.top(), inner.width() - 32 - 24, inner.height());
    painter.setFont(themeFont(FontRole::body));
    painter.setPen(colours.color(Token::textPrimary));
    painter.drawText(QRectF(texts.left(), texts.top(), texts.width(), texts.height() / 2 + 1),
                     Qt::AlignLeft | Qt::AlignBottom, text());
    painter.setFont(themeFont(FontRole::caption));
    painter.setPen(colours.color(Token::textTertiary));
    painter.drawText(QRectF(texts.left(), texts.top() + texts.height() / 2 + 1, texts.width(), texts.height() / 2),
                     Qt::AlignLeft | Qt::AlignTop, detail_);
    paintSymbol(painter, QRectF(inner.right() - 16, inner.top(), 16, inner.height()), "chevron.right", 13,
                colours.color(Token::textTertiary), QFont::DemiBold);
}

}  // namespace kelvo::app
