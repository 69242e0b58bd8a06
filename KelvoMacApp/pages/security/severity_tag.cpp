/*
 * Shows a severity as a fixed-size widget, painted by the shared tag code and named for screen
 * readers by its label.
 */
#include "KelvoMacApp/pages/security/severity_tag.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

SeverityTag::SeverityTag(const ThemeStore& theme, security::Severity severity, QWidget* parent)
    : PaintedWidget(theme, parent), severity_(severity) {
    setAccessibleName(shown(security::label(severity)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SeverityTag::sizeHint() const {
    // Rounding up keeps a fractional width from clipping the label; the height is at least 16 and
    // grows with the caption font.
    return {int(std::ceil(severityTagWidth(severity_))), std::max(16, QFontMetrics(themeFont(FontRole::caption)).height())};
}

void SeverityTag::paint(QPainter& painter) { paintSeverityTag(painter, QRectF(rect()), severity_, theme()); }

}  // namespace kelvo::app
