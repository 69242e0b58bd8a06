/*
 * Measures and paints the rows of the security list, with one layout for each row kind. sizeHint
 * and paint both fetch the row from SecurityRows by its index, and they depend on each other: the
 * heights given in sizeHint contain the margins that the paint methods take off again, so a change
 * to one needs the same change in the other.
 */
#include "KelvoMacApp/pages/security/security_row_delegate.h"

#include <QPainter>

#include <algorithm>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/row_text.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {
// A row's hint: the list lays its rows out at its own width, never wider.
constexpr int kHintWidth = 240;

using Kind = SecurityRow::Kind;

// Horizontal measures shared by the rows. A finding's title starts at 24 + 128 + 12 = 164 from the
// row's left edge: inset, tag column, gap.
constexpr double kInset = 24;
constexpr double kTagColumn = 128;
constexpr double kFactWidth = 260;
constexpr double kFactMinimum = 60;
constexpr double kTitleMinimum = 160;

void hairline(QPainter& painter, const QRect& rect, double left, QColor colour) {
    // The line's thickness follows the device's pixel ratio; a painter without a device counts as
    // 1.
    double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    double thickness = hairlineThickness(scale);
    // Top plus height is the true lower edge, as QRect::bottom() is one less. `left` shortens the
    // line on that side alone: a row 600 wide with `left` 24 gets a line of 576 that reaches the
    // right edge.
    QRectF bottom(rect.left() + left, rect.top() + rect.height() - thickness, rect.width() - left, thickness);
    paintHairline(painter, bottom, Qt::Horizontal, colour, scale);
}
}  // namespace

SecurityRowDelegate::SecurityRowDelegate(const ThemeStore& theme, const SecurityRows& rows, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), rows_(rows) {}

QSize SecurityRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const SecurityRow& row = rows_.row(index.row());
    switch (row.kind) {
    // 48 is the inset of 24 above and below that paint takes off, and 18 leaves room for the
    // symbol when the text line is lower.
    case Kind::allClear: return {kHintWidth, int(48 + std::max(18.0, rowLineHeight(FontRole::body)))};
    // 22 is the 16 above and 6 below the line in paintHeader, which sets the header closer to its
    // own rows than to the area before it.
    case Kind::areaHeader: return {kHintWidth, int(22 + std::max(18.0, rowLineHeight(FontRole::headline)))};
    case Kind::skipped: return {kHintWidth, int(std::max(36.0, rowLineHeight(FontRole::callout) + 12))};
    // 9 is 4 above, 4 below and 1 between the two text lines in paintFinding. With line heights of
    // 17 and 14 the row is 40 tall, and the 32 inside hold 17 + 1 + 14.
    case Kind::finding: return {kHintWidth, int(9 + rowLineHeight(FontRole::body) + rowLineHeight(FontRole::caption))};
    case Kind::footnote: return {kHintWidth, footnoteRowHeight(option, row.text, kInset)};
    }
    return {kHintWidth, 36};
}

void SecurityRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const SecurityRow& row = rows_.row(index.row());
    const QRect& rect = option.rect;
    // The view uses one painter for many rows, so the state changed here must be restored before
    // the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (row.kind) {
    case Kind::allClear: {
        QRectF box(rect.left() + kInset, rect.top() + kInset, rect.width() - 2 * kInset, rect.height() - 2 * kInset);
        paintSymbol(*painter, QRectF(box.left(), box.top(), 18, box.height()), "checkmark.circle.fill", 15,
                    theme_.color(Token::success));
        drawRowText(*painter, box.adjusted(26, 0, 0, 0), row.text, FontRole::body, theme_.color(Token::textSecondary),
             Qt::AlignLeft);
        break;
    }
    case Kind::areaHeader: paintHeader(*painter, row, rect); break;
    case Kind::skipped: paintSkipped(*painter, row, rect); break;
    case Kind::finding: {
        bool hover = option.state & QStyle::State_MouseOver;
        // Goes first, as the tag and the texts are painted over it.
        paintRowBackground(*painter, QRectF(rect), row.selected, hover, theme_);
        paintFinding(*painter, row, rect);
        break;
    }
    case Kind::footnote: paintFootnoteRow(*painter, rect, row.text, kInset, theme_.color(Token::textTertiary)); break;
    }
    painter->restore();
}

void SecurityRowDelegate::paintHeader(QPainter& painter, const SecurityRow& row, const QRect& rect) const {
    QRectF line(rect.left() + kInset, rect.top() + 16, rect.width() - 2 * kInset, rect.height() - 22);
    paintSymbol(painter, QRectF(line.left(), line.top(), 18, line.height()), security::symbol(row.area), 13,
                theme_.color(Token::textSecondary));
    double left = line.left() + 26;
    // The title takes its own width, up to the line's end, and the detail gets the rest. In a row
    // 600 wide the line runs from 24 to 576 and the title starts at 50; a title 100 wide takes
    // 102, so the detail starts at 160 and has 416 left.
    double titleWidth = std::min(rowTextWidth(row.text, FontRole::headline) + 2, line.right() - left);
    drawRowText(painter, QRectF(left, line.top(), titleWidth, line.height()), row.text, FontRole::headline,
         theme_.color(Token::textPrimary), Qt::AlignLeft);
    left += titleWidth + 8;
    drawRowText(painter, QRectF(left, line.top(), std::max(0.0, line.right() - left), line.height()), row.detail,
         FontRole::caption, theme_.color(Token::textTertiary), Qt::AlignLeft);
}

void SecurityRowDelegate::paintSkipped(QPainter& painter, const SecurityRow& row, const QRect& rect) const {
    QRectF line(rect.left() + kInset, rect.top(), rect.width() - 2 * kInset, rect.height());
    paintSymbol(painter, QRectF(line.left(), line.top(), 16, line.height()), "lock", 13, theme_.color(Token::warning));
    double left = line.left() + 24;
    // In a very narrow row `left` can pass the line's end; the width then stops at 0 instead of
    // going negative.
    drawRowText(painter, QRectF(left, line.top(), std::max(0.0, line.right() - left), line.height()), row.text,
         FontRole::callout, theme_.color(Token::textSecondary), Qt::AlignLeft);
    hairline(painter, rect, 0, theme_.color(Token::separator));
}

void SecurityRowDelegate::paintFinding(QPainter& painter, const SecurityRow& row, const QRect& rect) const {
    QRectF line(rect.left() + kInset, rect.top() + 4, rect.width() - 2 * kInset, rect.height() - 8);
    paintSeverityTag(painter, QRectF(line.left(), line.top(), kTagColumn, line.height()), row.severity, theme_);
    double left = line.left() + kTagColumn + 12;
    double right = line.right();
    // The fact gives way to the title: it is cut (in the middle) while the
    // title keeps its minimum, and drops when too little of it would show.
    const double titleMinimum = std::min(kTitleMinimum, rowTextWidth(row.text, FontRole::body) + 2);
    double factWidth = std::min(kFactWidth, rowTextWidth(row.fact, FontRole::caption) + 2);
    // For a long title and a fact 200 wide, a row of 500 leaves 476 - 164 - 12 - 160 = 140, so the
    // fact is cut to 140 and the title keeps 160. A row of 400 leaves 40, below the minimum of 60:
    // the fact is dropped and the title gets the whole 212. A title shorter than the minimum
    // reserves just its own width.
    factWidth = std::min(factWidth, right - left - 12 - titleMinimum);
    if (!row.fact.isEmpty() && factWidth >= kFactMinimum) {
        drawRowText(painter, QRectF(right - factWidth, line.top(), factWidth, line.height()), row.fact, FontRole::caption,
             theme_.color(Token::textTertiary), Qt::AlignRight, Qt::ElideMiddle);
        // The fact is centred on no single line but given the row's full inner height, so title
        // and detail both end 12 before it.
        right -= factWidth + 12;
    }
    double titleHeight = rowLineHeight(FontRole::body);
    double width = std::max(0.0, right - left);
    drawRowText(painter, QRectF(left, line.top(), width, titleHeight), row.text, FontRole::body,
         theme_.color(Token::textPrimary), Qt::AlignLeft);
    drawRowText(painter, QRectF(left, line.top() + titleHeight + 1, width, line.height() - titleHeight - 1), row.detail,
         FontRole::caption, theme_.color(Token::textTertiary), Qt::AlignLeft);
    // Starts at the inset, in line with the severity tag, while a skipped row's line runs the full
    // width.
    hairline(painter, rect, kInset, theme_.color(Token::separator));
}

}  // namespace kelvo::app
