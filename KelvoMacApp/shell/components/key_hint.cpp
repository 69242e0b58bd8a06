/*
 * Paints a shortcut chip at a size fixed once, on construction, from its measured text.
 */
#include "KelvoMacApp/shell/components/key_hint.h"

#include <cmath>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

KeyHint::KeyHint(const ThemeStore& theme, std::string_view keys, QWidget* parent)
    : PaintedWidget(theme, parent), keys_(shown(keys)) {
    setAccessibleName(keys_);
    setFixedSize(sizeHint());
}

// Rounds up, so a measure of 23.2 by 18.5 gives 24 by 19 and no edge is cut.
QSize KeyHint::sizeHint() const {
    QSizeF size = keyHintSize(keys_);
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void KeyHint::paint(QPainter& painter) { paintKeyHint(painter, QRectF(rect()), keys_, theme()); }

}  // namespace kelvo::app
