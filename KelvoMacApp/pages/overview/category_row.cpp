#include "KelvoMacApp/pages/overview/category_row.h"

#include <QPainter>

#include "KelvoMacApp/pages/overview/overview_texts.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

CategoryRow::CategoryRow(const ThemeStore& theme, client::JunkCategory category, std::uint64_t largest, QWidget* parent)
    : PaintedButton(theme, parent),
      category_(std::move(category)),
      largest_(largest),
      detail_(shown(categoryDetail(category_))),
      size_(QString::fromStdString(format::bytes(category_.bytes))) {
    setText(verbatim(category_.name));
    setAccessibleName(text());
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString CategoryRow::accessibleValue() const {
    return size_ + " · " + detail_ + " · " + shown(safetyLook(category_.safety).label);
}

void CategoryRow::paint(QPainter& painter) {
    const ThemeStore& colours = theme();
    QRectF row = QRectF(rect());
    paintRowBackground(painter, row, false, hovered(), colours);
    QRectF inner = row.adjusted(12, 6, -12, -6);
    paintSymbol(painter, QRectF(inner.left(), inner.top(), 20, inner.height()), categorySymbol(category_.id), 14,
                colours.color(Token::textSecondary));
    double right = inner.right();
    QRectF sizeBox(right - 76, inner.top(), 76, inner.height());
    QRectF barBox(sizeBox.left() - 12 - 72, inner.top(), 72, inner.height());
    QRectF tagBox(barBox.left() - 12 - 150, inner.top(), 150, inner.height());
    double textLeft = inner.left() + 20 + 12;
    QRectF texts(textLeft, inner.top(), tagBox.left() - 12 - textLeft, inner.height());

    painter.setFont(themeFont(FontRole::body));
    painter.setPen(colours.color(Token::textPrimary));
    QRectF nameBox(texts.left(), texts.top(), texts.width(), texts.height() / 2 + 1);
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignBottom, painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(texts.width())));
    painter.setFont(themeFont(FontRole::caption));
    painter.setPen(colours.color(Token::textTertiary));
    painter.drawText(QRectF(texts.left(), nameBox.bottom(), texts.width(), texts.height() / 2), Qt::AlignLeft | Qt::AlignTop,
                     detail_);

    paintSafetyTag(painter, tagBox, category_.safety, colours);
    paintShareBar(painter, barBox, category_.bytes, largest_, colours);
    painter.setFont(themeFont(FontRole::number));
    painter.setPen(colours.color(Token::textPrimary));
    painter.drawText(sizeBox, Qt::AlignRight | Qt::AlignVCenter, size_);
}

}  // namespace kelvo::app
