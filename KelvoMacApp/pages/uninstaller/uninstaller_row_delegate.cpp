/*
 * Paints the rows of the two lists, reading each row straight from its row model by index instead
 * of through item data. Both delegates follow one order: background, contents, hairline, then the
 * focus ring on top. Widths are worked out from the right edge inwards, and the name with its
 * detail line gets what is left. The check box rectangle is shared with the page's click handling,
 * so the painted box and the area that reacts move together. The theme and row models are held by
 * reference and must outlive the delegates.
 */
#include "KelvoMacApp/pages/uninstaller/uninstaller_row_delegate.h"

#include <QPainter>

#include <algorithm>

#include "KelvoMacApp/pages/uninstaller/uninstaller_rows.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/cut_texts.h"
#include "KelvoMacApp/shell/components/row_columns.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {
// Both heights must hold the body and caption lines with the 1 pt between them, as twoLines()
// centres the pair without clipping it to the row.
constexpr int kAppRowHeight = 44;
constexpr int kOrphanRowHeight = 40;
constexpr int kInset = 24;
constexpr int kGap = 12;
// The width a name keeps before the columns beside it drop, as the junk rows'.
constexpr double kNameMinimum = 160;
// A row's hint: the list lays its rows out at its own width, never wider.
constexpr int kHintWidth = 240;

// Draws along the row's lower edge, starting `from` points in. QRect's bottom() is one less than
// the real edge: a row from 0 with height 44 reports 43, so 1 is added and the line ends exactly
// at 44. Without a paint device the scale falls back to 1.
void hairlineUnder(QPainter& painter, const QRect& rect, double from, const ThemeStore& theme) {
    double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    double thickness = hairlineThickness(scale);
    QRectF bottom(rect.left() + from, rect.bottom() + 1 - thickness, rect.width() - from, thickness);
    paintHairline(painter, bottom, Qt::Horizontal, theme.color(Token::separator), scale);
}

// Two lines, 1 pt apart, centred in the row between `left` and `right`.
void twoLines(QPainter& painter, CutTexts& texts, const QRect& rect, double left, double right, const QString& first,
              const QString& second, const ThemeStore& theme) {
    const double firstHeight = QFontMetricsF(themeFont(FontRole::body)).height();
    const double secondHeight = QFontMetricsF(themeFont(FontRole::caption)).height();
    // In a row 44 high with line heights of 16 and 13, top is (44 - 16 - 1 - 13) / 2 = 7: the
    // first line takes 7 to 23, the second 24 to 37, and 7 remain below.
    const double top = rect.top() + (rect.height() - firstHeight - 1 - secondHeight) / 2;
    texts.draw(painter, QRectF(left, top, right - left, firstHeight), first, FontRole::body,
         theme.color(Token::textPrimary), Qt::AlignLeft);
    texts.draw(painter, QRectF(left, top + firstHeight + 1, right - left, secondHeight), second, FontRole::caption,
         theme.color(Token::textTertiary), Qt::AlignLeft);
}
}  // namespace

// As tall as the row, though 14 wide: clickOrphan() tests presses against this rectangle, so the
// whole height beside the box counts.
QRectF orphanCheckBoxRect(const QRect& row) { return QRectF(row.left() + kInset, row.top(), 14, row.height()); }

AppRowDelegate::AppRowDelegate(const ThemeStore& theme, const AppRows& rows, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), rows_(rows) {}

// The same for each row, which the list's uniform item sizes rely on.
QSize AppRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {kHintWidth, kAppRowHeight};
}

void AppRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const AppRow& row = rows_.row(index.row());
    const QRect& rect = option.rect;
    // The view paints its rows with a shared painter, so the render hint and whatever the helpers
    // set must be undone before the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The highlight follows row.inspected and not the view's selected state, since selection is
    // switched off in these lists.
    paintRowBackground(*painter, QRectF(rect), row.inspected, option.state & QStyle::State_MouseOver, theme_);

    // For a row 44 high starting at 0, center() rounds down to 21, so the icon begins at 10 and
    // ends at 34, with 10 free above and below.
    const QRectF icon(rect.left() + kInset, rect.center().y() - 11, 24, 24);
    rows_.icon(row.path).paint(painter, icon.toRect());

    // From the right: the size, the share bar, the last use. When the name
    // would get less than its minimum the bar drops first (the size says the
    // same), then the last use; the size stays and the name elides last.
    const QRectF trailing(rect.left(), rect.top(), rect.right() - kInset - rect.left(), rect.height());
    const double left = icon.right() + kGap;
    // The wider of the two lines decides, with 2 points to spare. The layout is asked to keep at
    // most kNameMinimum: texts 90 wide ask for 92, texts 300 wide for 160, so a short name does
    // not push columns out needlessly.
    const double nameNatural =
        std::max(texts_.naturalWidth(row.name, FontRole::body), texts_.naturalWidth(row.detail, FontRole::caption)) + 2;
    // These values index columns.boxes and must keep the order of the widths below: 150 for the
    // last use, 72 for the bar, 76 for the size. The second number of each pair ranks the
    // dropping: 2 goes first, then 1, and 0 stays.
    enum Column : std::size_t { lastUse, bar, size };
    const RowColumns columns = layoutRowColumns(trailing, left, std::min(nameNatural, kNameMinimum),
                                                {{150, 1}, {72, 2}, {76, 0}}, kGap);
    texts_.draw(*painter, columns.boxes[size], row.size, FontRole::number, theme_.color(Token::textPrimary),
                Qt::AlignRight);
    if (columns.shown(bar)) {
        const QRectF& box = columns.boxes[bar];
        paintShareBar(*painter, QRectF(box.left(), rect.center().y() - 3, box.width(), 6), row.bytes, row.largest,
                      theme_);
    }
    if (columns.shown(lastUse))
        texts_.draw(*painter, columns.boxes[lastUse], row.lastUse, FontRole::caption, theme_.color(Token::textTertiary),
                    Qt::AlignRight);

    // The right limit comes from the layout, so the texts follow whichever columns were kept.
    twoLines(*painter, texts_, rect, left, columns.leadingRight, row.name, row.detail, theme_);
    // 60 is where the texts start: inset 24, icon 24, gap 12. A change to one of these has to be
    // made here too.
    hairlineUnder(*painter, rect, 60, theme_);
    // The row the keys act on.
    if (option.state & QStyle::State_HasFocus && option.widget && showsFocusRing(*option.widget))
        paintFocusRing(*painter, QRectF(rect), 4, theme_);
    painter->restore();
}

OrphanRowDelegate::OrphanRowDelegate(const ThemeStore& theme, const OrphanRows& rows, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), rows_(rows) {}

QSize OrphanRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {kHintWidth, kOrphanRowHeight};
}

void OrphanRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const OrphanRow& row = rows_.row(index.row());
    const QRect& rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintRowBackground(*painter, QRectF(rect), false, option.state & QStyle::State_MouseOver, theme_);
    const QRectF box = orphanCheckBoxRect(rect);
    paintCheckBox(*painter, box, row.ticked ? CheckState::on : CheckState::off, false, theme_);
    // In a row 400 wide right() is 399, so the size column runs from 299 to 375 and the texts from
    // 46 to 291. No column drops here; a narrower row shortens the texts alone.
    const double right = rect.right() - kInset;
    const QRectF size(right - 76, rect.top(), 76, rect.height());
    texts_.draw(*painter, size, row.size, FontRole::number, theme_.color(Token::textPrimary), Qt::AlignRight);
    twoLines(*painter, texts_, rect, box.right() + 8, size.left() - 8, row.owner, row.detail, theme_);
    hairlineUnder(*painter, rect, kInset, theme_);
    // The row the keys act on.
    if (option.state & QStyle::State_HasFocus && option.widget && showsFocusRing(*option.widget))
        paintFocusRing(*painter, QRectF(rect), 4, theme_);
    painter->restore();
}

}  // namespace kelvo::app
