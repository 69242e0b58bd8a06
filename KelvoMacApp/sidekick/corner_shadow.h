#pragma once
// The soft shadow under the pill or the floating card, painted by the corner
// itself: a widget carrying a QGraphicsEffect is drawn over the siblings
// that overlap it, so a shadowed pill stayed bright over a sheet's dimming.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

class QPainter;

namespace kelvo::app {

struct ShadowLook {
    double radius;   // the shape's corner radius
    QColor colour;
    double blur;
    QPointF offset;
    bool operator==(const ShadowLook&) const = default;
};

class CornerShadow {
public:
    // Paints the shadow of a rounded rectangle of `shape`'s size standing at
    // `shape`'s place; the image is made again only when size or look change.
    void paint(QPainter& painter, const QRect& shape, const ShadowLook& look);

private:
    QImage image_;
    QPoint origin_;  // where the image's top-left stands against the shape's
    QSize size_;
    ShadowLook look_{};
};

}  // namespace kelvo::app
