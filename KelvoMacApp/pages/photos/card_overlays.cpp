/*
 * Paints the card layers and keeps them in a cache. Each maker builds a key from what its picture
 * depends on, returns the kept layer if there is one, and otherwise paints a new one through
 * drawn() and stores it. The badge font is not part of the key, as it is set at construction and
 * serves every badge of the object.
 */
#include "KelvoMacApp/pages/photos/card_overlays.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace kelvo::app {

namespace {

// The text comes last, so a '#' inside it cannot be taken for the start of another field. rgba()
// includes the alpha, which keeps two strengths of one colour apart.
QString keyOf(const char* kind, qreal size, QColor colour, qreal ratio, const QString& text = {}) {
    return QString::fromLatin1(kind) + '#' + QString::number(size) + '#' + QString::number(colour.rgba(), 16) + '#' +
           QString::number(ratio) + '#' + text;
}

// A clear image of `width` x `height` points at `ratio`, painted by `draw`
// with antialiasing on.
template <class Draw>
QPixmap drawn(qreal width, qreal height, qreal ratio, Draw draw) {
    // Rounded up so that no edge is lost: 41.5 points at a ratio of 1.5 make 62.25, thus 63
    // pixels.
    QImage image(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that `draw` works in points.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // The painter must let go of the image before it is moved away.
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

}  // namespace

CardOverlays::CardOverlays(QFont badgeFont) : font_(std::move(badgeFont)), kept_(kKept) {}

QPixmap CardOverlays::ring(qreal side, QColor colour, qreal ratio) {
    const QString key = keyOf("ring", side, colour, ratio);
    if (const Layer* kept = kept_.object(key)) return kept->pixmap;
    QPixmap made = drawn(side, side, ratio, [&](QPainter& painter) {
        painter.setPen(QPen(colour, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen reaches 1 point to each side of its path, so a path inset by 1 stays inside the
        // square, and its radius of 8 - 1 = 7 puts the border's outer edge on a radius of 8.
        painter.drawRoundedRect(QRectF(1, 1, side - 2, side - 2), kRadius - 1, kRadius - 1);
    });
    // The cache owns the new layer and may delete it to make room for later ones, so callers get a
    // copy and not the pointer.
    kept_.insert(key, new Layer{made, side});
    return made;
}

QPixmap CardOverlays::shade(qreal side, QColor colour, qreal ratio) {
    const QString key = keyOf("shade", side, colour, ratio);
    if (const Layer* kept = kept_.object(key)) return kept->pixmap;
    QPixmap made = drawn(side, side, ratio, [&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(0, 0, side, side), kRadius, kRadius);
    });
    kept_.insert(key, new Layer{made, side});
    return made;
}

CardOverlays::Layer CardOverlays::badge(const QString& text, QColor fill, qreal ratio) {
    // The size is 0 in the key because the text and the font settle it.
    const QString key = keyOf("badge", 0, fill, ratio, text);
    if (const Layer* kept = kept_.object(key)) return *kept;
    const QFontMetricsF metrics(font_);
    const qreal width = metrics.horizontalAdvance(text) + 12;
    const qreal height = metrics.height() + 4;
    Layer made{drawn(width, height, ratio,
                     [&](QPainter& painter) {
                         const QRectF box(0, 0, width, height);
                         painter.setPen(Qt::NoPen);
                         painter.setBrush(fill);
                         painter.drawRoundedRect(box, height / 2, height / 2);
                         painter.setFont(font_);
                         painter.setPen(Qt::white);
                         painter.drawText(box, Qt::AlignCenter, text);
                     }),
               width};
    kept_.insert(key, new Layer(made));
    return made;
}

}  // namespace kelvo::app
