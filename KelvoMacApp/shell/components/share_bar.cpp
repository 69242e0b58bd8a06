/*
 * Keeps the two sizes as given and leaves the scaling to paintShareBar; the fixed size stops a
 * layout from stretching the bar.
 */
#include "KelvoMacApp/shell/components/share_bar.h"

#include "KelvoMacApp/shell/components/component_paint.h"

namespace kelvo::app {

ShareBar::ShareBar(const ThemeStore& theme, std::uint64_t value, std::uint64_t largest, int width, QWidget* parent)
    : PaintedWidget(theme, parent), value_(value), largest_(largest) {
    setFixedSize(width, 4);
}

void ShareBar::paint(QPainter& painter) { paintShareBar(painter, QRectF(rect()), value_, largest_, theme()); }

}  // namespace kelvo::app
