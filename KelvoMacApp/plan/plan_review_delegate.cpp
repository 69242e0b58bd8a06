/*
 * Draws three kinds of row from the model's roles without calling the base class, so the style's
 * own background and selection are not painted. `sizeHint` and `paint` both branch on `kindOf`,
 * and the heights given by the first must hold the rectangles laid out in the second.
 */
#include "KelvoMacApp/plan/plan_review_delegate.h"

#include <QPainter>

#include "KelvoMacApp/plan/plan_review_rows.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {
using Kind = PlanReviewRows::Kind;
constexpr int kInset = 16;

Kind kindOf(const QModelIndex& index) { return Kind(index.data(PlanReviewRows::kKindRole).toInt()); }
}  // namespace

PlanReviewDelegate::PlanReviewDelegate(const ThemeStore& theme, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme) {}

QSize PlanReviewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    switch (kindOf(index)) {
    case Kind::heading:
        return {200, 30};
    case Kind::refused:
        // `paint` uses 2 above, 18 for the path and 16 for the reason, 36 in all, so 38 leaves 2
        // below.
        return {200, 38};
    case Kind::entry:
        break;
    }
    return {200, 24};
}

void PlanReviewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    QRect area = option.rect.adjusted(kInset, 0, -kInset, 0);
    QString text = index.data(Qt::DisplayRole).toString();
    QString detail = index.data(PlanReviewRows::kDetailRole).toString();
    // The display text already ends in a comma, a space and the detail, as the model joins them.
    // With the detail "4 KB", 4 + 2 = 6 characters go, and "~/a.log, 4 KB" becomes "~/a.log". An
    // empty detail was not joined, so nothing is cut.
    if (!detail.isEmpty()) text.chop(detail.size() + 2);
    switch (kindOf(index)) {
    case Kind::heading:
        painter->setFont(themeFont(FontRole::captionEmphasis));
        painter->setPen(theme_.color(Token::textSecondary));
        painter->drawText(area.adjusted(0, 0, 0, -4), Qt::AlignLeft | Qt::AlignBottom, text);
        break;
    case Kind::refused: {
        QFont callout = themeFont(FontRole::callout);
        painter->setFont(callout);
        painter->setPen(theme_.color(Token::textPrimary));
        QRect top(area.left(), area.top() + 2, area.width(), 18);
        painter->drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(callout).elidedText(text, Qt::ElideMiddle, top.width()));
        painter->setFont(themeFont(FontRole::caption));
        painter->setPen(theme_.color(Token::warning));
        painter->drawText(QRect(area.left(), top.bottom() + 1, area.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                          detail);
        break;
    }
    case Kind::entry: {
        QFont number = themeFont(FontRole::numberSmall);
        // Measured in the font the size is drawn with, plus a gap of 8. A size 40 wide thus takes
        // 48 off the path's right side, and the two don't overlap.
        int sizeWidth = QFontMetrics(number).horizontalAdvance(detail) + 8;
        painter->setFont(number);
        painter->setPen(theme_.color(Token::textSecondary));
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, detail);
        QFont callout = themeFont(FontRole::callout);
        painter->setFont(callout);
        painter->setPen(theme_.color(Token::textPrimary));
        QRect pathArea = area.adjusted(0, 0, -sizeWidth, 0);
        painter->drawText(pathArea, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(callout).elidedText(text, Qt::ElideMiddle, pathArea.width()));
        break;
    }
    }
    painter->restore();
}

}  // namespace kelvo::app
