/*
 * Paints the rows of a map node list and answers for their size and check box tool tips. `paint`
 * works from the left through box, symbol, name and badge, while `layoutRowColumns` fits age, bar
 * and size against the right edge and tells how much room the name has left. The list's form
 * decides between a one-line child row and a taller large-file row with the folder beneath the
 * name. `mapRowStride` and `mapCheckBoxRect` are free functions so that code outside the delegate
 * can use the same geometry.
 */
#include "KelvoMacApp/pages/storage/map_node_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <chrono>

#include "KelvoMacApp/pages/storage/map_node_kind.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/row_columns.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
// A row's measures, in pixels; its height by the list's form.
struct Measures {
    double inset, spacing, boxWidth;
    int childHeight, largeFileHeight;
};
constexpr Measures kRow{.inset = 24, .spacing = 8, .boxWidth = 24, .childHeight = 36, .largeFileHeight = 44};
// A row's hint: the list lays its rows out at its own width, never wider.
constexpr int kHintWidth = 240;
}  // namespace

// The extra pixel is for the hairline: 37 for a child row, 45 for a large file.
int mapRowStride(MapNodes::Form form) { return (form == MapNodes::Form::child ? kRow.childHeight : kRow.largeFileHeight) + 1; }

QRect mapCheckBoxRect(const QRect& rect) {
    int height = rect.height() - 1;  // the hairline
    // Centres a 24-pixel square above the hairline: a row 37 high at top 0 gives (36 - 24) / 2 =
    // 6.
    return {rect.left() + int(kRow.inset), rect.top() + (height - 24) / 2, int(kRow.boxWidth), 24};
}

MapNodeDelegate::MapNodeDelegate(const ThemeStore& theme, const platform::Clock& clock, const MapNodes& rows,
                                 QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), clock_(clock), rows_(rows) {}

QSize MapNodeDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Ignores the index, so rows of one form are equally high.
    return {kHintWidth, mapRowStride(rows_.form())};
}

bool MapNodeDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) return QStyledItemDelegate::helpEvent(event, view, option, index);
    QRect box = mapCheckBoxRect(option.rect);
    // Only the box has a tip. Passing its rectangle makes Qt hide the tip once the pointer leaves
    // it.
    if (box.contains(event->pos()))
        QToolTip::showText(event->globalPos(), index.data(MapNodes::boxToolTipRole).toString(), view->viewport(), box);
    else
        QToolTip::hideText();
    // Reports the event as handled, so the base class doesn't show a tip of its own.
    return true;
}

void MapNodeDelegate::paint(QPainter* painterPointer, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Reads the row from `rows_` rather than through the index, so the view has to show that model
    // directly; a sorting or filtering proxy would make the row numbers disagree.
    const MapNodeRow& r = rows_.row(index.row());
    const client::MapNode& node = r.node;
    bool largeFile = rows_.form() == MapNodes::Form::largeFile;
    QPainter& painter = *painterPointer;
    // The view uses one painter for many rows, so the shift, font and pen set below must be undone
    // at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on, coordinates start at the row's top left corner.
    painter.translate(option.rect.topLeft());
    QRectF row(0, 0, option.rect.width(), option.rect.height() - 1);
    paintRowBackground(painter, row, r.inspected, option.state & QStyle::State_MouseOver, theme_);
    // The arrows, Home and End move the current row; Space inspects it.
    bool current = option.state & QStyle::State_HasFocus;
    if (current && option.widget && showsFocusRing(*option.widget)) paintFocusRing(painter, row, 4, theme_);
    paintCheckBox(painter, QRectF(mapCheckBoxRect(row.toRect())), r.ticked ? CheckState::on : CheckState::off,
                  r.refusal.has_value(), theme_);

    double left = kRow.inset + kRow.boxWidth + kRow.spacing;
    paintSymbol(painter, QRectF(left, 0, 18, row.height()), mapKindSymbol(node.kind), 13, theme_.color(Token::textSecondary));
    // The symbol starts at 24 + 24 + 8 = 56 and the name at 56 + 18 + 8 = 82.
    left += 18 + kRow.spacing;

    QString badge;
    if (auto kindBadge = mapKindBadge(node.kind)) badge = shown(*kindBadge);
    QFont caption = themeFont(FontRole::caption);
    // Includes the gap before the badge, and is zero without one, so the name gets that room.
    double badgeWidth = badge.isEmpty() ? 0 : QFontMetricsF(caption).horizontalAdvance(badge) + kRow.spacing;
    // From the right: size, bar, age; the bar drops first, then the age, when
    // the name would get less than its minimum; the size stays.
    double nameNatural = QFontMetricsF(themeFont(FontRole::body)).horizontalAdvance(oneLine(node.name)) + 2;
    // The name asks for its natural width up to 160, so a short name doesn't push columns out
    // needlessly. In each pair the first number is the width and the second the drop rank: the
    // bar's 3 goes before the age's 2, and 0 stays.
    RowColumns columns = layoutRowColumns(QRectF(0, 0, row.width() - kRow.inset, row.height()), left,
                                          std::min(nameNatural, 160.0) + badgeWidth, {{96, 2}, {72, 3}, {76, 0}}, kRow.spacing);
    const QRectF& ageBox = columns.boxes[0];
    const QRectF& barBox = columns.boxes[1];
    const QRectF& sizeBox = columns.boxes[2];
    // In a very narrow row the difference can fall below zero, which would make no sense as a text
    // width.
    double nameWidth = std::max(0.0, columns.leadingRight - left - badgeWidth);
    // A large file's name sits over the folder that holds it.
    QRectF nameLine(left, 0, nameWidth, row.height());
    // With a row height of 44, the name takes 4 to 23 and the folder 23 to 40.
    if (largeFile) nameLine = QRectF(left, 4, nameWidth, row.height() / 2 - 3);
    painter.setFont(themeFont(FontRole::body));
    painter.setPen(theme_.color(Token::textPrimary));
    QString name = painter.fontMetrics().elidedText(oneLine(node.name), Qt::ElideMiddle, int(nameWidth));
    painter.drawText(nameLine, Qt::AlignLeft | (largeFile ? Qt::AlignBottom : Qt::AlignVCenter), name);
    // Measured on the elided text and before the font changes to caption, so the badge sits right
    // after the visible name.
    double nameEnd = left + painter.fontMetrics().horizontalAdvance(name);

    painter.setFont(caption);
    painter.setPen(theme_.color(Token::textTertiary));
    if (!badge.isEmpty())
        painter.drawText(QRectF(nameEnd + kRow.spacing, nameLine.top(), badgeWidth, nameLine.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, badge);
    if (largeFile)
        painter.drawText(QRectF(left, row.height() / 2 + 1, nameWidth + badgeWidth, row.height() / 2 - 5),
                         Qt::AlignLeft | Qt::AlignTop,
                         painter.fontMetrics().elidedText(r.folder, Qt::ElideMiddle, int(nameWidth + badgeWidth)));
    // Whole seconds, to be set against the node's `mtime`; taking the time from `clock_` lets a
    // caller supply a fixed one.
    auto now = std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
    if (columns.shown(0)) painter.drawText(ageBox, Qt::AlignRight | Qt::AlignVCenter, verbatim(format::age(node.mtime, now)));
    if (columns.shown(1)) paintShareBar(painter, QRectF(barBox.left(), (row.height() - 4) / 2, 72, 4), node.bytes, r.largest, theme_);
    painter.setFont(themeFont(FontRole::number));
    painter.setPen(theme_.color(Token::textPrimary));
    painter.drawText(sizeBox, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(format::bytes(node.bytes)));

    // The hairline under the row starts at the row's inset.
    double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Drawn at `row.height()`, in the pixel left out of `row` above, so the background doesn't
    // cover it.
    paintHairline(painter, QRectF(kRow.inset, row.height(), row.width() - kRow.inset, 1), Qt::Horizontal,
                  theme_.color(Token::separator), scale);
    painter.restore();
}

}  // namespace kelvo::app
