/*
 * The level is fixed at construction and settles everything else: safetyLook gives the accessible
 * name and tooltip, while the width and the painting come from shared functions given the same
 * level, so the size fits what is drawn.
 */
#include "KelvoMacApp/shell/components/safety_tag.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

SafetyTag::SafetyTag(const ThemeStore& theme, client::Safety safety, QWidget* parent)
    : PaintedWidget(theme, parent), safety_(safety) {
    SafetyLook look = safetyLook(safety);
    setAccessibleName(shown(look.label));
    setPlainToolTip(this, shown(look.help));
    // Its natural width wherever it is placed, so the tooltip's area is the tag.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SafetyTag::sizeHint() const {
    // The width is rounded up so that a fraction of a pixel is not cut off; a caption font taller
    // than 16 raises the height.
    return {int(std::ceil(safetyTagWidth(safety_))), std::max(16, QFontMetrics(themeFont(FontRole::caption)).height())};
}

void SafetyTag::paint(QPainter& painter) { paintSafetyTag(painter, QRectF(rect()), safety_, theme()); }

}  // namespace kelvo::app
