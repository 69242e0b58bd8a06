#pragma once
// The small preview of one palette on a theme card: canvas, sidebar strip, a
// panel with two text lines and an accent pill, in the palette's own fixed
// colours; only the outline follows the current theme.

#include <QPainter>
#include <QRectF>

#include "KelvoDesignTokens/theme_palette.h"

namespace kelvo::app {

void paintThemeMini(QPainter& painter, const QRectF& area, const ThemePalette& palette, const QColor& border);

}  // namespace kelvo::app
