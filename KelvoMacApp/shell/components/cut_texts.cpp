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
    // A text that fits with room to spare is kept whole without shaping it
    // again to cut it (the natural width is kept for the row's layout too);
    // one with length variants (U+009C) is left to elidedText to choose.
    const bool fits = naturalWidth(value, font) + 1 < width && !value.contains(QChar(0x9c));
    QStaticText line(fits ? value : QFontMetrics(chosen).elidedText(value, elide, width));
    line.setTextFormat(Qt::PlainText);
    line.setPerformanceHint(QStaticText::AggressiveCaching);
    line.prepare(QTransform(), chosen);
    return *laidOut_.insert(key, line);
}

double CutTexts::naturalWidth(const QString& value, FontRole font) {
    const QString key = QString::number(int(font)) + QChar(u'\x1f') + value;
    auto found = naturalWidths_.find(key);
    if (found != naturalWidths_.end()) return *found;
    if (naturalWidths_.size() >= kKeptTexts) naturalWidths_.clear();
    return *naturalWidths_.insert(key, QFontMetricsF(themeFont(font)).horizontalAdvance(value));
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
