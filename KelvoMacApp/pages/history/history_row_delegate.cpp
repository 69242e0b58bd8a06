/*
 * Sizes and paints the history rows that have no live widget, reading only the model's roles. Both
 * entry points choose by the row's kind; the heights come from `BatchRow` and `EntryRow`, and the
 * offsets repeat the layouts of those widgets, so the parts stay in place when the list lays a
 * widget over a row. A margin, gap or font changed there must be changed here too.
 */
#include "KelvoMacApp/pages/history/history_row_delegate.h"

#include <QAbstractItemView>
#include <QPainter>

#include "KelvoMacApp/pages/history/batch_row.h"
#include "KelvoMacApp/pages/history/entry_row.h"
#include "KelvoMacApp/pages/history/history_rows.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

namespace {
// A row's hint: the list lays its rows out at its own width, never wider.
constexpr int kHintWidth = 240;
// The fixed width of the size labels in `BatchRow` and `EntryRow`.
constexpr int kSizeWidth = 76;
constexpr int kSpacing = 8;

// Leaves its font and pen set on the painter; the save and restore in `paint` undo them. Text
// longer than the box is clipped, so a caller that wants "…" must shorten it first.
void drawText(QPainter& painter, const QRect& box, FontRole role, QColor colour, const QString& text, int align) {
    painter.setFont(themeFont(role));
    painter.setPen(colour);
    painter.drawText(box, align | Qt::TextSingleLine, text);
}
}  // namespace

HistoryRowDelegate::HistoryRowDelegate(const ThemeStore& theme, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme) {}

// The height depends on kind and fonts alone, so the option is not used; a hairline is 1 high.
QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    switch (HistoryRows::Kind(index.data(HistoryRows::kindRole).toInt())) {
    case HistoryRows::Kind::batch: return {kHintWidth, BatchRow::rowHeight()};
    case HistoryRows::Kind::entry: return {kHintWidth, EntryRow::rowHeight()};
    case HistoryRows::Kind::line: break;
    }
    return {kHintWidth, 1};
}

void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A row with its live widget is drawn by the widget.
    if (auto* view = qobject_cast<const QAbstractItemView*>(option.widget); view && view->indexWidget(index)) return;
    // The view paints its rows with one painter, so whatever a row sets must be undone for the
    // next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (HistoryRows::Kind(index.data(HistoryRows::kindRole).toInt())) {
    case HistoryRows::Kind::batch: paintBatch(*painter, option.rect, index); break;
    case HistoryRows::Kind::entry: paintEntry(*painter, option.rect, index); break;
    case HistoryRows::Kind::line: painter->fillRect(option.rect, theme_.color(Token::separator)); break;
    }
    painter->restore();
}

void HistoryRowDelegate::paintBatch(QPainter& painter, const QRect& row, const QModelIndex& index) const {
    QRect area = row.adjusted(24, 6, -24, -6);
    // "Put back", as the secondary button draws it (28 high, 12 pt each side).
    QFont buttonFont = themeFont(FontRole::bodyEmphasis);
    QString putBack = shown("Put back");
    int buttonWidth = QFontMetrics(buttonFont).horizontalAdvance(putBack) + 24;
    // The parts are placed from the right edge inwards. `QRect::right()` is the last column
    // inside, hence the + 1: in a row 500 wide the area ends at 475, and a button 90 wide starts
    // at 386 and ends at 475 too.
    QRect button(area.right() - buttonWidth + 1, area.center().y() - 13, buttonWidth, 28);
    // Only the text colour shows that the button is off; its background stays the same.
    bool on = index.data(HistoryRows::putBackOnRole).toBool();
    fillRounded(painter, QRectF(button), 8, theme_.color(Token::neutralSoft));
    drawText(painter, button, FontRole::bodyEmphasis, theme_.color(on ? Token::textPrimary : Token::textDisabled), putBack,
             Qt::AlignCenter);

    QRect size(button.left() - kSpacing - kSizeWidth, area.top(), kSizeWidth, area.height());
    drawText(painter, size, FontRole::number, theme_.color(Token::textPrimary),
             index.data(HistoryRows::sizeRole).toString(), Qt::AlignRight | Qt::AlignVCenter);

    QRectF chevron(area.left(), area.center().y() - 7, 16, 16);
    // The same turn as in `ChevronButton::paint`, within its own save and restore so that the
    // texts below are not rotated.
    painter.save();
    painter.translate(chevron.center());
    if (index.data(HistoryRows::openRole).toBool()) painter.rotate(90);
    painter.translate(-chevron.center());
    paintSymbol(painter, chevron, "chevron.right", 10, theme_.color(Token::textTertiary), QFont::DemiBold);
    painter.restore();

    int left = area.left() + 16 + kSpacing;
    int dateHeight = QFontMetrics(themeFont(FontRole::bodyEmphasis)).height();
    int detailHeight = QFontMetrics(themeFont(FontRole::caption)).height();
    // Centres the two lines and the gap of 1 between them as one block.
    int top = area.center().y() - (dateHeight + 1 + detailHeight) / 2;
    // The texts get what is left between chevron and size. In the row 500 wide, the size starts at
    // 302 and the texts at 48, which leaves 246.
    int width = size.left() - kSpacing - left;
    drawText(painter, QRect(left, top, width, dateHeight), FontRole::bodyEmphasis, theme_.color(Token::textPrimary),
             index.data(Qt::DisplayRole).toString(), Qt::AlignLeft | Qt::AlignVCenter);
    drawText(painter, QRect(left, top + dateHeight + 1, width, detailHeight), FontRole::caption,
             theme_.color(Token::textTertiary), index.data(HistoryRows::detailRole).toString(),
             Qt::AlignLeft | Qt::AlignVCenter);
}

void HistoryRowDelegate::paintEntry(QPainter& painter, const QRect& row, const QModelIndex& index) const {
    QRect area = row.adjusted(48, 0, -24, 0);
    QRect size(area.right() - kSizeWidth + 1, area.top(), kSizeWidth, area.height());
    drawText(painter, size, FontRole::numberSmall, theme_.color(Token::textTertiary),
             index.data(HistoryRows::sizeRole).toString(), Qt::AlignRight | Qt::AlignVCenter);
    // `right` is where the path must end, and the tag moves it left. In a row 500 wide the size
    // starts at 400, so `right` is 392; a tag 50 wide takes 342 to 391 and leaves 334, so the path
    // gets 286.
    int right = size.left() - kSpacing;
    if (index.data(HistoryRows::backRole).toBool()) {
        QString tag = shown("Put back");
        int width = QFontMetrics(themeFont(FontRole::caption)).horizontalAdvance(tag);
        drawText(painter, QRect(right - width, area.top(), width, area.height()), FontRole::caption,
                 theme_.color(Token::success), tag, Qt::AlignLeft | Qt::AlignVCenter);
        right -= width + kSpacing;
    }
    // In a very narrow row `right` can fall left of the area; the width then stops at 0 instead of
    // going negative.
    QRect path(area.left(), area.top(), std::max(0, right - area.left()), area.height());
    // Cutting in the middle keeps the start of the path and the item's name readable.
    QString text = QFontMetrics(themeFont(FontRole::callout))
                       .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, path.width());
    drawText(painter, path, FontRole::callout, theme_.color(Token::textSecondary), text, Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace kelvo::app
