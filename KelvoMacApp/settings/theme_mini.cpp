/*
 * Paints a miniature window scaled to the given area, with everything but the outline drawn inside
 * a rounded clip. The painter is saved first and restored last, so the caller's pen, brush and
 * clip survive the call.
 */
#include "KelvoMacApp/settings/theme_mini.h"

#include <QPainterPath>

namespace kelvo::app {

namespace {
QColor qcolor(const RGBA& colour, double opacity = 1.0) {
    // The opacity multiplies the colour's own alpha, so 0.45 on an alpha of 0.5 gives 0.225.
    return QColor::fromRgbF(float(colour.r), float(colour.g), float(colour.b), float(colour.a * opacity));
}

void capsule(QPainter& painter, const QRectF& rect, const QColor& colour) {
    painter.setBrush(colour);
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
}
}  // namespace

void paintThemeMini(QPainter& painter, const QRectF& area, const ThemePalette& palette, const QColor& border) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(area, 6, 6);
    painter.setClipPath(clip);
    painter.setPen(Qt::NoPen);
    double w = area.width(), h = area.height();
    painter.fillRect(area, qcolor(palette.canvas));
    painter.fillRect(QRectF(area.left(), area.top(), 0.24 * w, h), qcolor(palette.text, 0.08));

    // With w at 100 the strip ends at 24 and the panel runs from 32 to 94, leaving 6 free on the
    // right.
    QRectF panel(area.left() + 0.32 * w, area.top() + 8, 0.68 * w - 6, h - 16);
    painter.setBrush(qcolor(palette.surface));
    painter.drawRoundedRect(panel, 4, 4);
    double line = 0.68 * w - 10;
    QRectF inner = panel.adjusted(5, 5, -5, -5);
    capsule(painter, QRectF(inner.left(), inner.top(), line * 0.8, 3), qcolor(palette.text));
    capsule(painter, QRectF(inner.left(), inner.top() + 7, line * 0.55, 3), qcolor(palette.text, 0.45));
    capsule(painter, QRectF(inner.left(), inner.bottom() - 5, 16, 5), qcolor(palette.accent));

    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(border, 1));
    // Moving in by half the pen's width keeps the whole stroke inside the area.
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.restore();
}

}  // namespace kelvo::app
