/*
 * Draws a capsule button by hand and animates its background on hover. The pointer entering or
 * leaving calls easeTo(), the animation moves hoverFill_ between 0 and 1, and each step asks for a
 * repaint, in which fill() turns that number into a color. The size is worked out from the same
 * pieces, in the same order, as paint() draws them, so the two must change together.
 */
#include "KelvoMacApp/sidekick/sidekick_pill.h"

#include <QFontMetricsF>

#include <cmath>

#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_motion.h"

namespace kelvo::app {

namespace {
constexpr double kHeight = 40;
constexpr double kLeading = 12;
constexpr double kTrailing = 8;
constexpr double kGap = 8;
constexpr double kSymbol = 13;

QString keys() { return shown("⌘J"); }

// Blends each channel linearly, alpha included: 0.2 to 0.6 at t = 0.5 gives 0.4. At 0 the result
// is the first color, at 1 the second.
QColor mix(QColor from, QColor to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}
}  // namespace

SidekickPill::SidekickPill(const ThemeStore& theme, QWidget* parent) : PaintedButton(theme, parent) {
    setAccessibleName(shown("Open Sidekick"));
    setPlainToolTip(this, shown("Sidekick (⌘J)"));
    setText(shown("Sidekick"));
    Motion motion = Motion::hover();
    fade_.setDuration(motion.milliseconds);
    fade_.setEasingCurve(motion.curve);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        hoverFill_ = value.toDouble();
        update();
    });
    setFixedSize(sizeHint());
}

// The fixed parts add up to 12 + 13 + 8 + 8 + 8 = 49, to which come the widths of the name and the
// key hint. Rounding up keeps a fractional width from cutting the end.
QSize SidekickPill::natural() {
    double name = QFontMetricsF(themeFont(FontRole::headline)).horizontalAdvance(shown("Sidekick"));
    double width = kLeading + kSymbol + kGap + name + kGap + keyHintSize(keys()).width() + kTrailing;
    return {int(std::ceil(width)), int(kHeight)};
}

QColor SidekickPill::fill() const {
    return mix(theme().color(Token::surface), theme().color(Token::surfaceHover), hoverFill_);
}

void SidekickPill::paint(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF shape = QRectF(rect());
    // Half the height as radius, 20, makes the ends full half circles; focusRadius() repeats that
    // number and has to follow kHeight.
    fillRounded(painter, shape, kHeight / 2, fill());
    painter.setPen(QPen(theme().color(Token::border), 0.5));
    painter.setBrush(Qt::NoBrush);
    // The 0.5 wide pen is centered on its path, so moving the path in by 0.25 keeps the whole
    // stroke inside the widget; the radius shrinks to 19.75 to match.
    painter.drawRoundedRect(shape.adjusted(0.25, 0.25, -0.25, -0.25), kHeight / 2 - 0.25, kHeight / 2 - 0.25);

    double x = kLeading;
    paintSymbol(painter, QRectF(x, 0, kSymbol, kHeight), "sparkles", int(kSymbol), theme().color(Token::ai),
                QFont::DemiBold);
    x += kSymbol + kGap;
    QFont font = themeFont(FontRole::headline);
    double name = QFontMetricsF(font).horizontalAdvance(text());
    painter.setFont(font);
    painter.setPen(theme().color(Token::textPrimary));
    // One extra point of room keeps rounding from clipping the last letter; x below still advances
    // by the measured width alone.
    painter.drawText(QRectF(x, 0, name + 1, kHeight), Qt::AlignLeft | Qt::AlignVCenter, text());
    x += name + kGap;
    QSizeF chip = keyHintSize(keys());
    paintKeyHint(painter, QRectF(x, (kHeight - chip.height()) / 2, chip.width(), chip.height()), keys(), theme());
}

void SidekickPill::enterEvent(QEnterEvent* event) {
    PaintedButton::enterEvent(event);
    easeTo(1);
}

void SidekickPill::leaveEvent(QEvent* event) {
    PaintedButton::leaveEvent(event);
    easeTo(0);
}

// Starts from the fill reached so far, not from an end: a pointer that leaves at 0.4 eases from
// 0.4 to 0 without a jump.
void SidekickPill::easeTo(double target) {
    fade_.stop();
    fade_.setStartValue(hoverFill_);
    fade_.setEndValue(target);
    fade_.start();
}

}  // namespace kelvo::app
