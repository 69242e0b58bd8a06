#include "KelvoMacApp/shell/components/cut_texts.h"

#include <QFontMetrics>
#include <QPainter>

namespace kelvo::app {

namespace {
constexpr qsizetype kKeptTexts = 4096;
}  // namespace

const QStaticText& CutTexts::laidOut(const QString& value, FontRole font, int width, Qt::TextElideMode elide) {
    const QString key = QString::number(int(font)) + QChar(u'\x1f') + QString::number(width) + QChar(u'\x1f') +
                        QString::number(int(elide)) + QChar(u'\x1f') + value;
    auto found = laidOut_.find(key);
    if (found != laidOut_.end()) return *found;
    if (laidOut_.size() >= kKeptTexts) laidOut_.clear();
    const QFont chosen = themeFont(font);
    QStaticText line(QFontMetrics(chosen).elidedText(value, elide, width));
    line.setTextFormat(Qt::PlainText);
    line.setPerformanceHint(QStaticText::AggressiveCaching);
    line.prepare(QTransform(), chosen);
    return *laidOut_.insert(key, line);
}

void CutTexts::draw(QPainter& painter, const QRectF& box, const QString& value, FontRole font, const QColor& colour,
                    Qt::Alignment align, Qt::TextElideMode elide) {
    const QStaticText& line = laidOut(value, font, int(box.width()), elide);
    const QFont chosen = themeFont(font);
    painter.setFont(chosen);
    painter.setPen(colour);
    const double top = box.top() + (box.height() - QFontMetricsF(chosen).height()) / 2;
    const double left = align & Qt::AlignRight ? box.right() - line.size().width() : box.left();
    painter.drawStaticText(QPointF(left, top), line);
}

}  // namespace kelvo::app
