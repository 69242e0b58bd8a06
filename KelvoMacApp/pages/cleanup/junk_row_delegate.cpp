#include "KelvoMacApp/pages/cleanup/junk_row_delegate.h"

#include <QPainter>

#include <chrono>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
constexpr int kCategoryHeight = 36;
constexpr int kItemHeight = 28;
constexpr int kGap = 8;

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
    double left = row.kind == JunkRow::Kind::category ? 24 : 36 + 16 + kGap;
    return QRectF(rect.left() + left, rect.top(), 14, rect.height());
}

QRectF junkChevronRect(const QRect& rect) { return QRectF(rect.left() + 24 + 14 + kGap, rect.top(), 16, rect.height()); }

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
    return {600, rowOf(index).kind == JunkRow::Kind::category ? kCategoryHeight : kItemHeight};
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

    // Trailing columns, from the right edge.
    double right = rect.right() - 24;
    QRectF size(right - 76, rect.top(), 76, rect.height());
    text(painter, size, shown(format::bytes(row.bytes)), FontRole::numberEmphasis, theme_.color(Token::textPrimary), Qt::AlignRight);
    QRectF bar(size.left() - kGap - 72, rect.center().y() - 3, 72, 6);
    paintShareBar(painter, bar, row.bytes, row.largest, theme_);
    QRectF selected(bar.left() - kGap - 96, rect.top(), 96, rect.height());
    QRectF safety(selected.left() - kGap - 150, rect.top(), 150, rect.height());
    const double tagWidth = paintSafetyTag(painter, safety, row.safety, theme_);
    // A selected text wider than its 96 pt box (wide fonts) stays whole and
    // right-aligned, running into what the tag leaves of its own box.
    double free = safety.left() + tagWidth + kGap;
    selected.setLeft(std::min(selected.left(), free));
    text(painter, selected, row.selected, FontRole::numberSmall, theme_.color(Token::textTertiary), Qt::AlignRight);

    double left = chevron.right() + kGap;
    QString name = oneLine(row.name);
    double nameWidth = std::min(textWidth(name, FontRole::bodyEmphasis) + 2, safety.left() - kGap - left);
    text(painter, QRectF(left, rect.top(), nameWidth, rect.height()), name, FontRole::bodyEmphasis,
         theme_.color(Token::textPrimary), Qt::AlignLeft);
    left += nameWidth + kGap;
    double countWidth = textWidth(row.count, FontRole::caption) + 2;
    text(painter, QRectF(left, rect.top(), countWidth, rect.height()), row.count, FontRole::caption,
         theme_.color(Token::textTertiary), Qt::AlignLeft);
    left += countWidth + kGap;
    if (row.adviceOnly) {
        QString label = shown("Advice only");
        QRectF capsule(left, rect.center().y() - 9, textWidth(label, FontRole::caption) + 12, 18);
        fillRounded(painter, capsule, 9, theme_.color(Token::neutralSoft));
        text(painter, capsule, label, FontRole::caption, theme_.color(Token::textSecondary), Qt::AlignHCenter);
    }
}

JunkItemBoxes junkItemBoxes(const JunkRow& row, const QRect& rect) {
    JunkItemBoxes boxes;
    double right = rect.right() - 24;
    boxes.size = QRectF(right - 156, rect.top(), 156, rect.height());
    boxes.age = QRectF(boxes.size.left() - kGap - 96, rect.top(), 96, rect.height());
    double end = boxes.age.left() - kGap;
    if (row.showSafety) {
        double width = safetyTagWidth(row.safety);
        boxes.safety = QRectF(end - width, rect.top(), width, rect.height());
        end = boxes.safety.left() - kGap;
    }
    // The flexible space before the trailing columns is at least 12 pt.
    end -= 12 - kGap;
    double left = junkCheckBoxRect(row, rect).right() + kGap;
    double available = std::max(0.0, end - left);
    QString note = verbatim(row.note);
    double noteWidth = note.isEmpty() ? 0 : std::min(textWidth(note, FontRole::caption) + 2, available / 2);
    double nameWidth =
        std::min(textWidth(oneLine(row.name), FontRole::body) + 2, available - noteWidth - (noteWidth > 0 ? kGap : 0));
    boxes.name = QRectF(left, rect.top(), nameWidth, rect.height());
    if (noteWidth > 0) boxes.note = QRectF(left + nameWidth + kGap, rect.top(), noteWidth, rect.height());
    return boxes;
}

void JunkRowDelegate::paintItem(QPainter& painter, const JunkRow& row, const QRect& rect) const {
    paintCheckBox(painter, junkCheckBoxRect(row, rect), row.check, row.adviceOnly, theme_);
    JunkItemBoxes boxes = junkItemBoxes(row, rect);
    text(painter, boxes.size, shown(format::bytes(row.bytes)), FontRole::number, theme_.color(Token::textSecondary),
         Qt::AlignRight);
    auto now = std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
    text(painter, boxes.age, shown(format::age(row.newestMtime, now)), FontRole::caption, theme_.color(Token::textTertiary),
         Qt::AlignRight);
    if (!boxes.safety.isEmpty()) paintSafetyTag(painter, boxes.safety, row.safety, theme_);
    text(painter, boxes.name, oneLine(row.name), FontRole::body, theme_.color(Token::textPrimary), Qt::AlignLeft,
         Qt::ElideMiddle);
    if (!boxes.note.isEmpty())
        text(painter, boxes.note, verbatim(row.note), FontRole::caption, theme_.color(Token::textTertiary), Qt::AlignLeft);
}

}  // namespace kelvo::app
