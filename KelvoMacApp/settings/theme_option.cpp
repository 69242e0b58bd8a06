/*
 * Draws a theme as a clickable card and keeps two pieces of visual state, the selection and the
 * hover amount. Pointer events start a fade, each step of the fade stores the hover amount and
 * asks for a repaint, and paintEvent blends the fill from it. The selection changes only through
 * setSelected, so a click alone does not mark the card. Colours are read inside the observer's
 * tracking, which lets a theme change trigger a repaint as well.
 */
#include "KelvoMacApp/settings/theme_option.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "KelvoMacApp/settings/theme_mini.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_motion.h"

namespace kelvo::app {

namespace {
constexpr int kMiniHeight = 46;
constexpr QMargins kPadding(6, 6, 6, 8);
}  // namespace

// Light and dark palettes named "Day" and "Night" in a theme "Sky" give "Sky, Day and Night"; if
// both share one name, the result is just "Sky".
QString themeAccessibleName(const ColorTheme& theme) {
    if (theme.light.name == theme.dark.name) return verbatim(theme.name);
    return verbatim(theme.name + ", " + theme.light.name + " and " + theme.dark.name);
}

ThemeOption::ThemeOption(const ThemeStore& store, ColorTheme theme, QWidget* parent)
    : QAbstractButton(parent), store_(store), theme_(std::move(theme)), observer_([this] { update(); }, this) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(themeAccessibleName(theme_));
    setPlainToolTip(this, verbatim(theme_.summary));
    Motion motion = Motion::hover();
    fade_.setDuration(motion.milliseconds);
    fade_.setEasingCurve(motion.curve);
    // The animation holds no widget state itself: each step is copied into hover_, which is what
    // paintEvent and the next fadeTo read.
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        hover_ = value.toDouble();
        update();
    });
}

void ThemeOption::setSelected(bool selected) {
    // Returning early matters because the picker sets every card on each refresh; without it,
    // unchanged cards would be announced to screen readers again.
    if (selected == selected_) return;
    selected_ = selected;
    QAccessible::State changed;
    // This flags which state changed, not its new value, so it is true for deselection too.
    changed.selected = true;
    announceStateChange(this, changed);
    update();
}

QSize ThemeOption::sizeHint() const {
    int lines = QFontMetrics(themeFont(FontRole::headline)).height() + QFontMetrics(themeFont(FontRole::caption)).height();
    // The sum follows paintEvent from top to bottom: 6 + 46 + 4 + 2, the two text lines with 2
    // between them, then 8, which is 68 plus the font heights. Change both together or the text
    // will no longer fit.
    return {148, kPadding.top() + kMiniHeight + 4 + 2 + lines + 2 + kPadding.bottom()};
}

QSize ThemeOption::minimumSizeHint() const { return {148, sizeHint().height()}; }

void ThemeOption::fadeTo(double target) {
    fade_.stop();
    // Starting from the current amount avoids a jump when the pointer turns back midway: leaving
    // at 0.4 fades from 0.4 to 0, not from 1.
    fade_.setStartValue(hover_);
    fade_.setEndValue(target);
    fade_.start();
}

void ThemeOption::enterEvent(QEnterEvent* event) {
    fadeTo(1);
    QAbstractButton::enterEvent(event);
}

void ThemeOption::leaveEvent(QEvent* event) {
    fadeTo(0);
    QAbstractButton::leaveEvent(event);
}

void ThemeOption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    observer_.track([&] {
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF card = QRectF(rect());
        QColor surface = store_.color(Token::surface), hovered = store_.color(Token::surfaceHover);
        // Each channel moves linearly from the surface colour to the hover colour, so hover_ at 0
        // gives the first exactly and 1 the second.
        QColor fill = QColor::fromRgbF(float(surface.redF() + (hovered.redF() - surface.redF()) * hover_),
                                       float(surface.greenF() + (hovered.greenF() - surface.greenF()) * hover_),
                                       float(surface.blueF() + (hovered.blueF() - surface.blueF()) * hover_),
                                       float(surface.alphaF() + (hovered.alphaF() - surface.alphaF()) * hover_));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(card, 10, 10);
        if (showsFocusRing(*this)) paintFocusRing(painter, card, 10, store_);

        QRectF content = card.marginsRemoved(QMarginsF(kPadding));
        // The two previews share the width left by a gap of 4: a card 148 wide has 136 inside its
        // padding, so each preview gets 66.
        double miniWidth = (content.width() - 4) / 2;
        QColor border = store_.color(Token::border);
        paintThemeMini(painter, QRectF(content.left(), content.top(), miniWidth, kMiniHeight), theme_.light, border);
        paintThemeMini(painter, QRectF(content.left() + miniWidth + 4, content.top(), miniWidth, kMiniHeight), theme_.dark,
                       border);

        double y = content.top() + kMiniHeight + 4 + 2;
        double x = content.left() + 2;
        QFont headline = themeFont(FontRole::headline);
        int nameHeight = QFontMetrics(headline).height();
        if (selected_) {
            paintSymbol(painter, QRectF(x, y, 12, nameHeight), "checkmark", 10, store_.color(Token::accentText), QFont::Bold);
            // The name moves right by 16 only when the checkmark is drawn; the width below is
            // measured from x, so the right edge stays put.
            x += 12 + 4;
        }
        painter.setFont(headline);
        painter.setPen(store_.color(Token::textPrimary));
        painter.drawText(QRectF(x, y, content.right() - 2 - x, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         verbatim(theme_.name));

        QFont caption = themeFont(FontRole::caption);
        QFontMetrics captionMetrics(caption);
        double width = content.width() - 4;
        painter.setFont(caption);
        painter.setPen(store_.color(Token::textSecondary));
        painter.drawText(QRectF(content.left() + 2, y + nameHeight + 2, width, captionMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         captionMetrics.elidedText(verbatim(theme_.modesLabel()), Qt::ElideRight, int(width)));

        painter.setBrush(Qt::NoBrush);
        double line = selected_ ? 2 : 1;
        painter.setPen(QPen(store_.color(selected_ ? Token::accent : Token::border), line));
        // The inset is half the pen's width, 1 when selected and 0.5 otherwise, so the thicker
        // outline is not cut off at the widget's edge.
        painter.drawRoundedRect(card.adjusted(line / 2, line / 2, -line / 2, -line / 2), 10, 10);
    });
}

}  // namespace kelvo::app
