/*
 * Draws one junk category as a clickable row and gives accessibility the same texts. The
 * constructor turns the category into its detail and size strings once, so a paint just measures,
 * elides and draws them. Columns are laid out again on every paint from the current width. The row
 * has no setters for its figures, so changed amounts need a new row.
 */
#include "KelvoMacApp/pages/overview/category_row.h"

#include <QPainter>

#include "KelvoMacApp/pages/overview/overview_texts.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/row_columns.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

// `category` is moved into `category_` first, so the strings must be built from the member, not
// from the emptied parameter. This relies on the header declaring `category_` before `detail_` and
// `size_`.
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

// Includes the safety label even when the row is too narrow to draw its tag.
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
    // From the right: size, bar, tag; the tag drops first, then the bar,
    // when the name would get less than its minimum; the size stays.
    double textLeft = inner.left() + 20 + 12;
    double nameNatural = QFontMetricsF(themeFont(FontRole::body)).horizontalAdvance(text()) + 2;
    // A short name asks for its own width, a long one for no more than 160: 90 points of text ask
    // for 92, 300 points for 160.
    RowColumns columns = layoutRowColumns(inner, textLeft, std::min(nameNatural, 160.0), {{150, 3}, {72, 2}, {76, 0}}, 12);
    const QRectF& tagBox = columns.boxes[0];
    const QRectF& barBox = columns.boxes[1];
    const QRectF& sizeBox = columns.boxes[2];
    QRectF texts(textLeft, inner.top(), columns.leadingRight - textLeft, inner.height());

    painter.setFont(themeFont(FontRole::body));
    painter.setPen(colours.color(Token::textPrimary));
    // In a row 44 high the inner box is 32, so the name takes the upper 17 and the detail starts
    // right below it.
    QRectF nameBox(texts.left(), texts.top(), texts.width(), texts.height() / 2 + 1);
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignBottom, painter.fontMetrics().elidedText(text(), Qt::ElideMiddle, int(texts.width())));
    painter.setFont(themeFont(FontRole::caption));
    painter.setPen(colours.color(Token::textTertiary));
    painter.drawText(QRectF(texts.left(), nameBox.bottom(), texts.width(), texts.height() / 2), Qt::AlignLeft | Qt::AlignTop,
                     painter.fontMetrics().elidedText(detail_, Qt::ElideRight, int(texts.width())));

    if (columns.shown(0)) paintSafetyTag(painter, tagBox, category_.safety, colours);
    if (columns.shown(1)) paintShareBar(painter, barBox, category_.bytes, largest_, colours);
    painter.setFont(themeFont(FontRole::number));
    painter.setPen(colours.color(Token::textPrimary));
    painter.drawText(sizeBox, Qt::AlignRight | Qt::AlignVCenter, size_);
}

}  // namespace kelvo::app
