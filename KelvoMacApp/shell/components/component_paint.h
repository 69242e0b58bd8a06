#pragma once
// The paint code of the shared components, as free functions so that widgets
// and list delegates draw the same thing. Sizes are in points (logical
// pixels); colours come from the theme store at each call.

#include <QPainter>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "KelvoMacApp/model/check_state.h"
#include "KelvoMacApp/theme/theme_store.h"
#include "KelvoSecurity/severity.h"
#include "engine-interface/KelvoEngine/junk_records.h"

namespace kelvo::app {

// One device pixel in points: 1 / max(1, scale).
double hairlineThickness(double scale);
void paintHairline(QPainter& painter, const QRectF& area, Qt::Orientation axis, QColor colour, double scale);

// The share bar's fill length: width × value/largest, at least 3 pt for any
// share above 0, none for a zero share or a zero largest.
double shareBarFill(std::uint64_t value, std::uint64_t largest, double width);
void paintShareBar(QPainter& painter, const QRectF& frame, std::uint64_t value, std::uint64_t largest,
                   const ThemeStore& theme);

// The 14 pt box of a check box, centred in `area`.
void paintCheckBox(QPainter& painter, const QRectF& area, CheckState state, bool disabled, const ThemeStore& theme);

// The row background: accentSubtle when selected, fillHover under the pointer.
void paintRowBackground(QPainter& painter, const QRectF& row, bool selected, bool hover, const ThemeStore& theme);

struct SafetyLook {
    const char* label;
    Token dot;
    const char* help;
};
SafetyLook safetyLook(client::Safety safety);
// The tag's natural width: the 6 pt dot, 4 pt, and the label.
double safetyTagWidth(client::Safety safety);
// Dot and label, left-aligned in `area`; answers the width used.
double paintSafetyTag(QPainter& painter, const QRectF& area, client::Safety safety, const ThemeStore& theme);

// A finding's severity: its dot colour and the colour of its label.
struct SeverityLook {
    Token dot;
    Token text;
};
SeverityLook severityLook(security::Severity severity);
// The tag's natural width: the 7 pt dot, 4 pt, and the label.
double severityTagWidth(security::Severity severity);
// Dot and label, left-aligned and centred vertically in `area`.
void paintSeverityTag(QPainter& painter, const QRectF& area, security::Severity severity, const ThemeStore& theme);

// The key chip's size for `keys` (at least 18 × 18).
QSizeF keyHintSize(const QString& keys);
void paintKeyHint(QPainter& painter, const QRectF& chip, const QString& keys, const ThemeStore& theme);

// The keyboard focus ring: the accent, 2 pt wide, inside `shape` (rounded by
// `radius`), with a 1 pt line of the canvas inside it so that it reads on an
// accent fill too.
void paintFocusRing(QPainter& painter, const QRectF& shape, double radius, const ThemeStore& theme);
// Whether `widget` shows its focus ring: it has the focus and the focus came
// from the keyboard (Tab, a shortcut); a click's focus shows none.
bool showsFocusRing(const QWidget& widget);

// A rounded rectangle filled with a token colour.
void fillRounded(QPainter& painter, const QRectF& rect, double radius, QColor colour);

}  // namespace kelvo::app
