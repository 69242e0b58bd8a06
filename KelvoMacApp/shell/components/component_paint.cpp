/*
 * Draws the shared parts of controls and rows, each from the arguments and theme passed in, with
 * no state kept between calls. Some functions measure and others paint, and the two must agree:
 * the tag widths repeat the dot and gap used in painting, and the share bar paints the length that
 * shareBarFill works out. The look functions turn an enum value into colour tokens, which the
 * painters resolve through the theme. Painters that change the pen, brush or font save the painter
 * first and restore it after, so callers keep their own settings.
 */
#include "KelvoMacApp/shell/components/component_paint.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>

#include "KelvoMacApp/model/safety_text.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/control_tokens.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

// At scale 2 the line is 0.5 pt thick; the floor of 1 also keeps a zero scale from dividing by
// zero.
double hairlineThickness(double scale) { return 1.0 / std::max(1.0, scale); }

void paintHairline(QPainter& painter, const QRectF& area, Qt::Orientation axis, QColor colour, double scale) {
    double thickness = hairlineThickness(scale);
    // The line lies along the top edge of the area, or the left edge for a vertical one; the rest
    // of the area is left unpainted.
    QRectF line = axis == Qt::Horizontal ? QRectF(area.left(), area.top(), area.width(), thickness)
                                         : QRectF(area.left(), area.top(), thickness, area.height());
    painter.fillRect(line, colour);
}

void paintFocusRing(QPainter& painter, const QRectF& shape, double radius, const ThemeStore& theme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme.color(Token::canvas), 1));
    // A pen is centred on its path, so this 1 pt line covers 2 to 3 pt inside the shape, just
    // within the accent line, which covers 0 to 2 pt. Each radius shrinks by its own inset to keep
    // the corners concentric, and stops at 0.
    painter.drawRoundedRect(shape.adjusted(2.5, 2.5, -2.5, -2.5), std::max(0.0, radius - 2.5), std::max(0.0, radius - 2.5));
    painter.setPen(QPen(theme.color(Token::accent), 2));
    painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), std::max(0.0, radius - 1), std::max(0.0, radius - 1));
    painter.restore();
}

bool showsFocusRing(const QWidget& widget) {
    // Qt keeps this attribute on the top-level window, so it is asked there and not on the focused
    // widget.
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void fillRounded(QPainter& painter, const QRectF& rect, double radius, QColor colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

double shareBarFill(std::uint64_t value, std::uint64_t largest, double width) {
    if (largest == 0 || value == 0) return 0;
    // Converted before dividing, as whole-number division would give 0 for any value below the
    // largest. With a width of 100, 1 of 4 gives 25 pt, while 1 of 1000 gives 0.1 and is raised to
    // 3 pt.
    double share = double(value) / double(largest);
    return std::max(3.0, width * share);
}

void paintShareBar(QPainter& painter, const QRectF& frame, std::uint64_t value, std::uint64_t largest,
                   const ThemeStore& theme) {
    // The 4 pt track is centred in the frame's height and is drawn even when there is no fill to
    // put on it.
    QRectF track(frame.left(), frame.center().y() - 2, frame.width(), 4);
    fillRounded(painter, track, 2, theme.color(Token::neutralSoft));
    double fill = shareBarFill(value, largest, frame.width());
    if (fill <= 0) return;
    fillRounded(painter, QRectF(track.left(), track.top(), fill, 4), 2, theme.cost(format::costStep(value, largest)));
}

void paintCheckBox(QPainter& painter, const QRectF& area, CheckState state, bool disabled, const ThemeStore& theme) {
    // The box keeps its 14 pt size whatever the area, so a larger area only moves it.
    QRectF box(area.center().x() - 7, area.center().y() - 7, 14, 14);
    if (state != CheckState::off) {
        fillRounded(painter, box, 3.5, theme.color(disabled ? Token::textDisabled : Token::accent));
        paintSymbol(painter, box, state == CheckState::mixed ? "minus" : "checkmark", 9, theme.color(Token::onAccent),
                    QFont::Bold);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.color(disabled ? Token::textDisabled : control_tokens::outline), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-point inset keeps the 1 pt outline inside the box. The radius of 3 at the pen's
    // centre gives an outer corner of 3.5, the same as the filled box.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.restore();
}

void paintRowBackground(QPainter& painter, const QRectF& row, bool selected, bool hover, const ThemeStore& theme) {
    // Selection wins over hover; with neither, nothing is painted and what lies beneath stays.
    if (selected)
        painter.fillRect(row, theme.color(Token::accentSubtle));
    else if (hover)
        painter.fillRect(row, theme.color(Token::fillHover));
}

SafetyLook safetyLook(client::Safety safety) {
    const SafetyText text = safetyText(safety);
    // Danger is the starting value, so personal, and any value outside the cases, gets the
    // strongest colour.
    Token dot = Token::danger;
    switch (safety) {
    case client::Safety::regenerates: dot = Token::success; break;
    case client::Safety::redownloads: dot = Token::accentText; break;
    case client::Safety::costlyToRebuild: dot = Token::warning; break;
    case client::Safety::personal: break;
    }
    return {.label = text.label, .dot = dot, .help = text.help};
}

double safetyTagWidth(client::Safety safety) {
    // Measured in the caption font that paintSafetyTag draws with; the 10 must stay equal to its
    // dot and gap.
    return 10 + QFontMetricsF(themeFont(FontRole::caption)).horizontalAdvance(QString::fromUtf8(safetyLook(safety).label));
}

double paintSafetyTag(QPainter& painter, const QRectF& area, client::Safety safety, const ThemeStore& theme) {
    SafetyLook look = safetyLook(safety);
    QRectF dot(area.left(), area.center().y() - 3, 6, 6);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.color(look.dot));
    painter.drawEllipse(dot);
    painter.setFont(themeFont(FontRole::caption));
    painter.setPen(theme.color(Token::textSecondary));
    QRectF text(dot.right() + 4, area.top(), area.width() - 10, area.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(look.label));
    painter.restore();
    // This is the natural width, even when the area is narrower and the label has less room.
    return safetyTagWidth(safety);
}

SeverityLook severityLook(security::Severity severity) {
    switch (severity) {
    case security::Severity::ok: return {Token::success, Token::textSecondary};
    case security::Severity::info: return {Token::accentText, Token::textSecondary};
    case security::Severity::review: return {Token::warning, Token::textPrimary};
    case security::Severity::attention: return {Token::danger, Token::textPrimary};
    }
    // A value outside the four cases looks like ok, unlike safetyLook, which falls back to danger.
    return {Token::success, Token::textSecondary};
}

double severityTagWidth(security::Severity severity) {
    return 11 + QFontMetricsF(themeFont(FontRole::caption)).horizontalAdvance(shown(security::label(severity)));
}

void paintSeverityTag(QPainter& painter, const QRectF& area, security::Severity severity, const ThemeStore& theme) {
    SeverityLook look = severityLook(severity);
    QRectF dot(area.left(), area.center().y() - 3.5, 7, 7);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.color(look.dot));
    painter.drawEllipse(dot);
    painter.setFont(themeFont(FontRole::caption));
    painter.setPen(theme.color(look.text));
    // An area narrower than the dot and gap, say 8 pt, gives a text box of zero width and not a
    // negative one.
    QRectF text(dot.right() + 4, area.top(), std::max(0.0, area.width() - 11), area.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown(security::label(severity)));
    painter.restore();
}

QSizeF keyHintSize(const QString& keys) {
    double width = QFontMetricsF(themeFont(FontRole::caption)).horizontalAdvance(keys) + 10;
    // Centred text gets 5 pt on each side: 20 pt of text makes a 30 pt chip, while 6 pt would make
    // 16 and is raised to 18.
    return {std::max(18.0, width), 18.0};
}

void paintKeyHint(QPainter& painter, const QRectF& chip, const QString& keys, const ThemeStore& theme) {
    // fillRounded restores the painter itself, so the save below covers only the font and pen.
    fillRounded(painter, chip, 4, theme.color(Token::neutralSoft));
    painter.save();
    painter.setFont(themeFont(FontRole::caption));
    painter.setPen(theme.color(Token::textTertiary));
    painter.drawText(chip, Qt::AlignCenter, keys);
    painter.restore();
}

}  // namespace kelvo::app
