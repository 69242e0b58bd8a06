#include "KelvoMacApp/pages/cleanup/junk_row_delegate.h"

#include <QPainter>

#include <chrono>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/row_columns.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
// A row's hint: the list lays its rows out at its own width, never wider.
constexpr int kHintWidth = 240;
// The rows' measures, in pixels.
struct Measures {
    int categoryHeight, itemHeight, gap;
    double nameMinimum;  // the width a name keeps before the other parts of its row drop
};
constexpr Measures kRow{.categoryHeight = 36, .itemHeight = 28, .gap = 8, .nameMinimum = 160};

void text(QPainter& painter, const QRectF& box, const QString& value, FontRole font, QColor colour,
          Qt::Alignment align, Qt::TextElideMode elide = Qt::ElideRight) {
    QFont chosen = themeFont(font);
    painter.setFont(chosen);
    painter.setPen(colour);
    painter.drawText(box, align | Qt::AlignVCenter, QFontMetrics(chosen).elidedText(value, elide, int(box.width())));
}

double textWidth(const QString& value, FontRole font) { return QFontMetrics(themeFont(font)).horizontalAdvance(value); }
}  // namespace

QRectF junkCheckBoxRect(const JunkRow& row, const QRect& rect) {
    double left = row.kind == JunkRow::Kind::category ? 24 : 36 + 16 + kRow.gap;
    return QRectF(rect.left() + left, rect.top(), 14, rect.height());
}

QRectF junkChevronRect(const QRect& rect) { return QRectF(rect.left() + 24 + 14 + kRow.gap, rect.top(), 16, rect.height()); }

JunkRowPart junkRowPart(const JunkRow& row, const QRect& rect, QPoint point) {
    if (junkCheckBoxRect(row, rect).adjusted(-4, 0, 4, 0).contains(point)) return JunkRowPart::checkBox;
    if (row.kind == JunkRow::Kind::category && junkChevronRect(rect).contains(point)) return JunkRowPart::chevron;
    return JunkRowPart::row;
}

JunkRowDelegate::JunkRowDelegate(const ThemeStore& theme, const platform::Clock& clock, const JunkRows& rows,
                                 QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), clock_(clock), rows_(rows) {}

const JunkRow& JunkRowDelegate::rowOf(const QModelIndex& index) const {
    // The view shows one page's rows over the model of both.
    const auto* page = qobject_cast<const QSortFilterProxyModel*>(index.model());
    return rows_.row(page ? page->mapToSource(index).row() : index.row());
}

QSize JunkRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return {kHintWidth, rowOf(index).kind == JunkRow::Kind::category ? kRow.categoryHeight : kRow.itemHeight};
}

void JunkRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const JunkRow& row = rowOf(index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    bool hover = option.state & QStyle::State_MouseOver;
    paintRowBackground(*painter, QRectF(option.rect), row.inspected, hover, theme_);
    if (row.kind == JunkRow::Kind::category)
        paintCategory(*painter, row, option.rect);
    else
        paintItem(*painter, row, option.rect);
    if (row.inspected && option.widget && showsFocusRing(*option.widget))
        paintFocusRing(*painter, QRectF(option.rect), 4, theme_);
    if (row.closesCategory) {
        // Each category, with its open items, is closed off by one line.
        double scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        double thickness = hairlineThickness(scale);
        QRectF bottom(option.rect.left(), option.rect.top() + option.rect.height() - thickness, option.rect.width(),
                      thickness);
        paintHairline(*painter, bottom, Qt::Horizontal, theme_.color(Token::separator), scale);
    }
    painter->restore();
}

void JunkRowDelegate::paintCategory(QPainter& painter, const JunkRow& row, const QRect& rect) const {
    paintCheckBox(painter, junkCheckBoxRect(row, rect), row.check, row.adviceOnly, theme_);
    QRectF chevron = junkChevronRect(rect);
    painter.save();
    painter.translate(chevron.center());
    if (row.expanded) painter.rotate(90);
    paintSymbol(painter, QRectF(-8, -8, 16, 16), "chevron.right", 13, theme_.color(Token::textTertiary), QFont::DemiBold);
    painter.restore();

    // Trailing columns from the right edge; what does not fit beside the
    // name drops: the tag first, then the selected text, then the bar; the
    // size stays.
    QRectF trailing(rect.left(), rect.top(), rect.right() - 24 - rect.left(), rect.height());
    double left = chevron.right() + kRow.gap;
    QString name = oneLine(row.name);
    double nameNatural = textWidth(name, FontRole::bodyEmphasis) + 2;
    QString advice = row.adviceOnly ? shown("Advice only") : QString();
    double adviceWidth = advice.isEmpty() ? 0 : textWidth(advice, FontRole::caption) + 12;
    // "Advice only" says what the row is: it stays beside the name.
    double leadingMinimum = std::min(nameNatural, kRow.nameMinimum) + (advice.isEmpty() ? 0 : kRow.gap + adviceWidth) + 12 - kRow.gap;
    // The selected column keeps its room when empty, so that the tags of
    // all rows line up.
    enum Column : std::size_t { tag, selectedText, bar, size };
    RowColumns columns = layoutRowColumns(trailing, left, leadingMinimum, {{150, 4}, {96, 3}, {72, 2}, {76, 0}}, kRow.gap);
    text(painter, columns.boxes[size], shown(format::bytes(row.bytes)), FontRole::numberEmphasis,
         theme_.color(Token::textPrimary), Qt::AlignRight);
    if (columns.shown(bar)) {
        const QRectF& box = columns.boxes[bar];
        paintShareBar(painter, QRectF(box.left(), rect.center().y() - 3, box.width(), 6), row.bytes, row.largest, theme_);
    }
    double tagWidth = columns.shown(tag) ? paintSafetyTag(painter, columns.boxes[tag], row.safety, theme_) : 0;
    if (!row.selected.isEmpty() && columns.shown(selectedText)) {
        QRectF selected = columns.boxes[selectedText];
        // A selected text wider than its 96 pt box (wide fonts) stays whole and
        // right-aligned, running into what the tag leaves of its own box.
        if (columns.shown(tag)) selected.setLeft(std::min(selected.left(), columns.boxes[tag].left() + tagWidth + kRow.gap));
        text(painter, selected, row.selected, FontRole::numberSmall, theme_.color(Token::textTertiary), Qt::AlignRight);
    }

    // The name, its count and "Advice only": the count drops first, and only
    // then does the name elide, in the middle.
    double space = columns.leadingRight - (12 - kRow.gap) - left;
    double countWidth = textWidth(row.count, FontRole::caption) + 2;
    bool showAdvice = !advice.isEmpty() && space >= kRow.gap + adviceWidth + 40;
    bool showCount = nameNatural + kRow.gap + countWidth + (showAdvice ? kRow.gap + adviceWidth : 0) <= space;
    double nameWidth = std::max(0.0, std::min(nameNatural, space - (showCount ? kRow.gap + countWidth : 0) -
                                                               (showAdvice ? kRow.gap + adviceWidth : 0)));
    text(painter, QRectF(left, rect.top(), nameWidth, rect.height()), name, FontRole::bodyEmphasis,
         theme_.color(Token::textPrimary), Qt::AlignLeft, Qt::ElideMiddle);
    left += nameWidth + kRow.gap;
    if (showCount) {
        text(painter, QRectF(left, rect.top(), countWidth, rect.height()), row.count, FontRole::caption,
             theme_.color(Token::textTertiary), Qt::AlignLeft);
        left += countWidth + kRow.gap;
    }
    if (showAdvice) {
        QRectF capsule(left, rect.center().y() - 9, adviceWidth, 18);
        fillRounded(painter, capsule, 9, theme_.color(Token::neutralSoft));
        text(painter, capsule, advice, FontRole::caption, theme_.color(Token::textSecondary), Qt::AlignHCenter);
    }
}

JunkItemBoxes junkItemBoxes(const JunkRow& row, const QRect& rect) {
    // From the right: size, age, the tag; the tag drops first, then the age,
    // when the name would get less than its minimum. The flexible space
    // before the trailing columns is at least 12 pt.
    QRectF trailing(rect.left(), rect.top(), rect.right() - 24 - rect.left(), rect.height());
    double left = junkCheckBoxRect(row, rect).right() + kRow.gap;
    double nameNatural = textWidth(oneLine(row.name), FontRole::body) + 2;
    double sizeWidth = std::max(76.0, textWidth(shown(format::bytes(row.bytes)), FontRole::number) + 2);
    std::vector<RowColumn> parts{{96, 2}, {sizeWidth, 0}};
    if (row.showSafety) parts.insert(parts.begin(), {safetyTagWidth(row.safety), 3});
    RowColumns columns = layoutRowColumns(trailing, left, std::min(nameNatural, kRow.nameMinimum) + 12 - kRow.gap, parts, kRow.gap);
    JunkItemBoxes boxes;
    std::size_t at = 0;
    if (row.showSafety) boxes.safety = columns.boxes[at++];
    boxes.age = columns.boxes[at++];
    boxes.size = columns.boxes[at];
    double end = columns.leadingRight - (12 - kRow.gap);
    double available = std::max(0.0, end - left);
    QString note = verbatim(row.note);
    double noteWidth = note.isEmpty() ? 0 : std::min(textWidth(note, FontRole::caption) + 2, available / 2);
    // The note gives way before the name elides below its minimum.
    if (available - noteWidth - kRow.gap < std::min(nameNatural, kRow.nameMinimum)) noteWidth = 0;
    double nameWidth = std::min(nameNatural, available - noteWidth - (noteWidth > 0 ? kRow.gap : 0));
    boxes.name = QRectF(left, rect.top(), nameWidth, rect.height());
    if (noteWidth > 0) boxes.note = QRectF(left + nameWidth + kRow.gap, rect.top(), noteWidth, rect.height());
    return boxes;
}

void JunkRowDelegate::paintItem(QPainter& painter, const JunkRow& row, const QRect& rect) const {
    paintCheckBox(painter, junkCheckBoxRect(row, rect), row.check, row.adviceOnly, theme_);
    JunkItemBoxes boxes = junkItemBoxes(row, rect);
    text(painter, boxes.size, shown(format::bytes(row.bytes)), FontRole::number, theme_.color(Token::textSecondary),
         Qt::AlignRight);
    auto now = std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
    if (!boxes.age.isEmpty())
        text(painter, boxes.age, shown(format::age(row.newestMtime, now)), FontRole::caption,
             theme_.color(Token::textTertiary), Qt::AlignRight);
    if (!boxes.safety.isEmpty()) paintSafetyTag(painter, boxes.safety, row.safety, theme_);
    text(painter, boxes.name, oneLine(row.name), FontRole::body, theme_.color(Token::textPrimary), Qt::AlignLeft,
         Qt::ElideMiddle);
    if (!boxes.note.isEmpty())
        text(painter, boxes.note, verbatim(row.note), FontRole::caption, theme_.color(Token::textTertiary), Qt::AlignLeft);
}

}  // namespace kelvo::app
