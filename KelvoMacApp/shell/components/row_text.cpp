#include "KelvoMacApp/shell/components/row_text.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvo::app {

double rowLineHeight(FontRole role) { return std::ceil(QFontMetricsF(themeFont(role)).height()); }

double rowTextWidth(const QString& text, FontRole role) { return QFontMetricsF(themeFont(role)).horizontalAdvance(text); }

void drawRowText(QPainter& painter, const QRectF& box, const QString& text, FontRole role, QColor colour,
                 Qt::Alignment align, Qt::TextElideMode elide) {
    QFont font = themeFont(role);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, align | Qt::AlignVCenter, QFontMetricsF(font).elidedText(text, elide, std::max(0.0, box.width())));
}

int footnoteRowHeight(const QStyleOptionViewItem& option, const QString& footnote, double inset) {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    int width = view ? view->viewport()->width() : 600;
    QRectF bounds = QFontMetricsF(themeFont(FontRole::caption))
                        .boundingRect(QRectF(0, 0, std::max(100.0, width - 2 * inset), 10000), Qt::TextWordWrap, footnote);
    return int(2 * inset + std::ceil(bounds.height()));
}

void paintFootnoteRow(QPainter& painter, const QRect& rect, const QString& footnote, double inset, QColor colour) {
    QRectF box(rect.left() + inset, rect.top() + inset, rect.width() - 2 * inset, rect.height() - 2 * inset);
    painter.setFont(themeFont(FontRole::caption));
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, footnote);
}

}  // namespace kelvo::app
