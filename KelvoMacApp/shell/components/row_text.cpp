#include "KelvoMacApp/shell/components/row_text.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvo::app {

double rowLineHeight(FontRole role) { return std::ceil(QFontMetricsF(themeFont(role)).height()); }

namespace {
// Lists paint the same texts again and again (each scroll, hover and
// refresh), and measuring one shapes it: widths are kept per font and text,
// on the painting thread, until there are too many to be worth keeping.
double textWidth(const QFont& font, const QString& text) {
    constexpr qsizetype kKeptWidths = 4096;
    thread_local QHash<QString, QHash<QString, double>> widths;
    QHash<QString, double>& ofFont = widths[font.key()];
    if (auto known = ofFont.constFind(text); known != ofFont.cend()) return *known;
    if (ofFont.size() >= kKeptWidths) ofFont.clear();
    return *ofFont.insert(text, QFontMetricsF(font).horizontalAdvance(text));
}
}  // namespace

double rowTextWidth(const QString& text, FontRole role) { return textWidth(themeFont(role), text); }

void drawRowText(QPainter& painter, const QRectF& box, const QString& text, FontRole role, QColor colour,
                 Qt::Alignment align, Qt::TextElideMode elide) {
    QFont font = themeFont(role);
    painter.setFont(font);
    painter.setPen(colour);
    const double width = std::max(0.0, box.width());
    // A text that fits is drawn whole, as eliding would return it (unless it
    // holds Qt's length-variant separator, which eliding acts on).
    const bool fits = !text.contains(QChar(0x9c)) && textWidth(font, text) <= width;
    painter.drawText(box, align | Qt::AlignVCenter, fits ? text : QFontMetricsF(font).elidedText(text, elide, width));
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
