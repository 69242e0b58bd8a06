/*
 * Draws check box indicators from the theme and passes other primitives on to Fusion, the base
 * style the proxy wraps and owns.
 */
#include "KelvoMacApp/shell/components/token_style.h"

#include <QStyleFactory>
#include <QStyleOption>

#include "KelvoMacApp/shell/components/component_paint.h"

namespace kelvo::app {

TokenStyle::TokenStyle(const ThemeStore& theme) : QProxyStyle(QStyleFactory::create("Fusion")), theme_(theme) {}

void TokenStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (element != PE_IndicatorCheckBox) return QProxyStyle::drawPrimitive(element, option, painter, widget);
    // State_NoChange marks a partly checked box; with neither flag set the box is off.
    const CheckState state = option->state & State_On         ? CheckState::on
                             : option->state & State_NoChange ? CheckState::mixed
                                                              : CheckState::off;
    const QRectF area(option->rect);
    paintCheckBox(*painter, area, state, !(option->state & State_Enabled), theme_);
    // The ring needs both flags, so focus taken by a click shows none. It is centred on the box:
    // one of 16 by 16 at 0,0 gets a ring from -3 to 19.
    if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange))
        paintFocusRing(*painter, QRectF(area.center().x() - 11, area.center().y() - 11, 22, 22), 5, theme_);
}

}  // namespace kelvo::app
