#pragma once
// The antialiased layers a photo card draws over its face: the focus or
// hover border, the marked shade and the capsule badges. Each is drawn once
// per size, colour, text and device ratio and then copied: stroking a
// rounded border, filling rounded shapes and measuring a badge's text on
// every paint cost more than copying the card's picture.

#include <QCache>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

namespace kelvo::app {

class CardOverlays {
public:
    static constexpr qreal kRadius = 8;
    // Overlays kept: borders and shades of a few sizes, every badge text in view.
    static constexpr int kKept = 256;

    explicit CardOverlays(QFont badgeFont);

    // A border 2 points wide inside a square of `side` points, its corners
    // rounded like the card's.
    QPixmap ring(qreal side, QColor colour, qreal ratio);
    // The square of `side` points with rounded corners, filled with `colour`.
    QPixmap shade(qreal side, QColor colour, qreal ratio);

    struct Layer {
        QPixmap pixmap;
        qreal width = 0;  // points, for the next badge's place
    };
    // White `text` centred on a capsule of `fill`, padded 6 points left and
    // right and 2 points above and below.
    Layer badge(const QString& text, QColor fill, qreal ratio);

private:
    QFont font_;
    QCache<QString, Layer> kept_;
};

}  // namespace kelvo::app
