#pragma once
// A list's one-line texts cut to their width and laid out once per font and
// width, kept across paints: rows change seldom, yet every arriving result,
// sort or hover repaints the rows in view, and shaping their texts again was
// most of such a paint. Past 4,096 kept texts all are dropped at once, so
// texts gone from the list go too; the same for the natural widths kept.

#include <QHash>
#include <QStaticText>

#include "KelvoMacApp/theme/theme_font.h"

class QPainter;

namespace kelvo::app {

class CutTexts {
public:
    // `value` cut to `width` with an ellipsis, ready to draw in `font`.
    const QStaticText& laidOut(const QString& value, FontRole font, int width, Qt::TextElideMode elide);
    // The width `value` takes uncut in `font`.
    double naturalWidth(const QString& value, FontRole font);
    // Draws `value` cut to `box`, centred in its height as a one-line
    // drawText would place it, at its left or right edge by `align`.
    void draw(QPainter& painter, const QRectF& box, const QString& value, FontRole font, const QColor& colour,
              Qt::Alignment align, Qt::TextElideMode elide = Qt::ElideRight);

private:
    QHash<QString, QStaticText> laidOut_;
    QHash<QString, double> naturalWidths_;
};

}  // namespace kelvo::app
