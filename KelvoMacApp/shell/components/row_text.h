#pragma once
// The texts of a painted list row in the theme's fonts: a line's height
// (whole pixels, rounded up) and a text's width, one line drawn cut to its
// box, and a list's closing footnote (wrapped in the caption font, as tall
// as the view's width makes it).

#include <QColor>
#include <QRect>
#include <QString>
#include <QStyleOptionViewItem>

#include "KelvoMacApp/theme/theme_font.h"

class QPainter;

namespace kelvo::app {

double rowLineHeight(FontRole role);
double rowTextWidth(const QString& text, FontRole role);
// `text` on one line in `box`, centred vertically, cut where it does not fit.
void drawRowText(QPainter& painter, const QRectF& box, const QString& text, FontRole role, QColor colour,
                 Qt::Alignment align, Qt::TextElideMode elide = Qt::ElideRight);

// The footnote row's height in the view `option` paints for, `inset` from each side.
int footnoteRowHeight(const QStyleOptionViewItem& option, const QString& footnote, double inset);
void paintFootnoteRow(QPainter& painter, const QRect& rect, const QString& footnote, double inset, QColor colour);

}  // namespace kelvo::app
