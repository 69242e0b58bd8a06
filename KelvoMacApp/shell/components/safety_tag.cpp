#include "KelvoMacApp/shell/components/safety_tag.h"

#include <QFontMetrics>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

SafetyTag::SafetyTag(const ThemeStore& theme, client::Safety safety, QWidget* parent)
    : PaintedWidget(theme, parent), safety_(safety) {
    SafetyLook look = safetyLook(safety);
    setAccessibleName(shown(look.label));
    setToolTip(plainToolTip(shown(look.help)));
}

QSize SafetyTag::sizeHint() const {
    return {10 + QFontMetrics(themeFont(FontRole::caption)).horizontalAdvance(shown(safetyLook(safety_).label)), 16};
}

void SafetyTag::paint(QPainter& painter) { paintSafetyTag(painter, QRectF(rect()), safety_, theme()); }

}  // namespace kelvo::app
