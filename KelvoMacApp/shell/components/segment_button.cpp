/*
 * Each segment draws the rounded frame of the whole control, stretched beyond its own edges where
 * a neighbour adjoins, and clips it to itself, so that segments side by side read as one outline.
 * The chosen fill and the title go on top once the clip is gone. Being checked is the button's own
 * state, and each change of it is announced to screen readers.
 */
#include "KelvoMacApp/shell/components/segment_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/theme/control_tokens.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {
constexpr double kRadius = 7;
}  // namespace

SegmentButton::SegmentButton(const ThemeStore& theme, const QString& title, Place place, QWidget* parent)
    : PaintedButton(theme, parent), place_(place) {
    setText(title);
    setCheckable(true);
    setFont(themeFont(FontRole::callout));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // In an exclusive group this fires for the segment that loses the choice as well as for the
    // one that gains it.
    connect(this, &QAbstractButton::toggled, this, [this] {
        QAccessible::State changed;
        changed.checked = true;
        announceStateChange(this, changed);
    });
}

// The title is centred, so the 24 leaves 12 on each side.
QSize SegmentButton::sizeHint() const { return {QFontMetrics(font()).horizontalAdvance(text()) + 24, 28}; }

void SegmentButton::paint(QPainter& painter) {
    const ThemeStore& colours = theme();
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole control's frame, of which this segment shows its part.
    const bool roundedLeft = place_ == Place::only || place_ == Place::first;
    const bool roundedRight = place_ == Place::only || place_ == Place::last;
    // Half a pixel in, the 1-wide pen covers whole pixels and the lines stay sharp.
    const QRectF own = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A first segment 80 wide has its frame end at 79.5 + 14 = 93.5 with the corner curving from
    // 86.5, past the clip at 80, so its top and bottom lines run straight to the edge.
    const QRectF frame = own.adjusted(roundedLeft ? 0 : -2 * kRadius, 0, roundedRight ? 0 : 2 * kRadius, 0);
    QPainterPath outline;
    outline.addRoundedRect(frame, kRadius, kRadius);
    painter.save();
    painter.setClipRect(rect());
    if (isDown() || (hovered() && !isChecked()))
        painter.fillPath(outline, colours.color(isDown() ? Token::fillPressed : Token::fillHover));
    painter.setPen(QPen(colours.color(isEnabled() ? control_tokens::outline : Token::textDisabled), 1));
    painter.drawPath(outline);
    // The stretched sides fall outside the clip, so the line between two segments is drawn here,
    // once, by the right-hand one.
    if (place_ == Place::middle || place_ == Place::last)
        painter.drawLine(QPointF(own.left(), own.top()), QPointF(own.left(), own.bottom()));
    painter.restore();

    QColor text = colours.color(isEnabled() ? Token::textPrimary : Token::textDisabled);
    if (isChecked()) {
        // The radius shrinks with the inset, 7 - 2 = 5, so the fill's corners follow the frame's.
        fillRounded(painter, QRectF(rect()).adjusted(2, 2, -2, -2), kRadius - 2,
                    colours.color(isEnabled() ? control_tokens::chosenSegment : Token::textDisabled));
        text = colours.color(Token::onAccent);
    }
    painter.setFont(font());
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter, this->text());
}

}  // namespace kelvo::app
