/*
 * Draws each chat row straight from the model's ThreadRows roles, with no widget per row. Row
 * height, spinner place and text boxes all come from kRow and the theme fonts' heights, so
 * sizeHint and paint agree and a changed measure moves both. The one value that changes between
 * paints is the spinner's angle, and setting it repaints nothing by itself.
 */
#include "KelvoMacApp/sidekick/thread_row_delegate.h"

#include <QFontMetrics>
#include <QPainter>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/sidekick/thread_rows.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

namespace {
// A row's measures, in pixels.
struct Measures {
    int insetX, insetY, spacing, lineGap;
    int spinner;  // the smallest control size
};
constexpr Measures kRow{.insetX = 12, .insetY = 6, .spacing = 6, .lineGap = 1, .spinner = 12};

int lineHeight(FontRole role) { return QFontMetrics(themeFont(role)).height(); }

void drawLine(QPainter& painter, const QRect& box, FontRole role, QColor colour, const QString& text) {
    QFont font = themeFont(role);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width()));
}
}  // namespace

ThreadRowDelegate::ThreadRowDelegate(const ThemeStore& theme, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme) {}

int ThreadRowDelegate::rowHeight() {
    return kRow.insetY + lineHeight(FontRole::callout) + kRow.lineGap + lineHeight(FontRole::caption) + kRow.insetY;
}

QSize ThreadRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {200, rowHeight()}; }

QRect ThreadRowDelegate::spinnerRect(const QRect& row) {
    // QRect::right() is the last pixel inside, hence the + 1. In a row at 0 that is 200 wide,
    // right() is 199 and the spinner starts at 199 - 12 - 12 + 1 = 176, covering 176 to 187 and
    // leaving 12 pixels free.
    return {row.right() - kRow.insetX - kRow.spinner + 1, row.center().y() - kRow.spinner / 2 + 1, kRow.spinner, kRow.spinner};
}

void ThreadRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect& row = option.rect;
    // The view hands over its own painter, so the pen, font and render hint set here are put back
    // by restore() at the end.
    painter->save();
    paintRowBackground(*painter, QRectF(row), index.data(ThreadRows::selectedRole).toBool(),
                       option.state & QStyle::State_MouseOver, theme_);
    int right = row.right() - kRow.insetX;
    if (index.data(ThreadRows::workingRole).toBool()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(theme_.color(Token::textSecondary), 1.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise when positive, so the minus
        // makes a growing angle turn clockwise. The span of 270 degrees leaves a quarter open, and
        // the inset keeps the 1.5 wide stroke inside spinnerRect.
        painter->drawArc(QRectF(spinnerRect(row)).adjusted(1.5, 1.5, -1.5, -1.5), -angle_ * 16, 270 * 16);
        right -= kRow.spinner + kRow.spacing;
    }
    int left = row.left() + kRow.insetX;
    // Both ends are inclusive, hence the + 1. A row 200 wide gives 12 to 187, or 176 pixels, and
    // 158 with the spinner. A very narrow row gives 0, not a negative width.
    int width = std::max(0, right - left + 1);
    int title = lineHeight(FontRole::callout);
    int top = row.top() + kRow.insetY;
    drawLine(*painter, QRect(left, top, width, title), FontRole::callout, theme_.color(Token::textPrimary),
             index.data(Qt::DisplayRole).toString());
    // Short of room, the provider's title is cut and the age kept whole.
    QFontMetrics caption(themeFont(FontRole::caption));
    QString age = " · " + index.data(ThreadRows::ageRole).toString();
    QString provider = caption.elidedText(index.data(ThreadRows::providerRole).toString(), Qt::ElideRight,
                                          std::max(0, width - caption.horizontalAdvance(age)));
    drawLine(*painter, QRect(left, top + title + kRow.lineGap, width, lineHeight(FontRole::caption)), FontRole::caption,
             theme_.color(Token::textTertiary), provider + age);
    painter->restore();
}

}  // namespace kelvo::app
