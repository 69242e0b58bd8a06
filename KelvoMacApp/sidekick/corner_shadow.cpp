/*
 * Renders a blurred shadow into an off-screen image and keeps it with the size, look and origin it
 * was made for. While size and look stay the same, paint only draws that image at the shape's
 * current place, so moving the shape costs no new blur.
 */
#include "KelvoMacApp/sidekick/corner_shadow.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kelvo::app {

namespace {

QPainterPath rounded(QSizeF size, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    return path;
}

}  // namespace

void CornerShadow::paint(QPainter& painter, const QRect& shape, const ShadowLook& look) {
    if (shape.isEmpty()) return;
    if (image_.isNull() || size_ != shape.size() || !(look_ == look)) {
        size_ = shape.size();
        look_ = look;
        // Qt's own drop shadow, drawn once off screen; the shape itself is
        // cut out again, so only the shadow is left around it.
        QGraphicsScene scene;
        auto* item = scene.addPath(rounded(size_, look.radius), Qt::NoPen, Qt::black);
        auto* effect = new QGraphicsDropShadowEffect;
        effect->setColor(look.colour);
        effect->setBlurRadius(look.blur);
        effect->setOffset(look.offset);
        item->setGraphicsEffect(effect);
        // Blur and offset reach outside the shape, so bounds may start at negative coordinates;
        // whole pixels let the scene render at 1:1.
        QRectF bounds = effect->boundingRectFor(item->boundingRect()).toAlignedRect();
        image_ = QImage(bounds.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        QPainter offscreen(&image_);
        offscreen.setRenderHint(QPainter::Antialiasing);
        scene.render(&offscreen, QRectF(QPointF(0, 0), bounds.size()), bounds);
        offscreen.setCompositionMode(QPainter::CompositionMode_Clear);
        // Translated because the image's (0, 0) is the corner of bounds, not of the shape.
        offscreen.fillPath(rounded(size_, look.radius).translated(-bounds.topLeft()), Qt::black);
        // With bounds starting at (-20, -16), a shape at (100, 200) gets its image at (80, 184).
        origin_ = bounds.topLeft().toPoint();
    }
    painter.drawImage(shape.topLeft() + origin_, image_);
}

}  // namespace kelvo::app
