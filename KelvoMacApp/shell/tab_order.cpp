/*
 * Collects the window's Tab stops in focus chain order, sorts them into one list per region, joins
 * the lists and steps one place from `from`. Nothing here moves the focus; the caller gets the
 * target.
 */
#include "KelvoMacApp/shell/tab_order.h"

#include <algorithm>

namespace kelvo::app {

namespace {
// As Qt's own Tab: takes Tab focus, shown, enabled, no proxy.
bool takesTab(QWidget* widget, QWidget* window) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() &&
           widget->isVisibleTo(window) && widget->isEnabled() && widget->window() == window;
}

int regionOf(const std::vector<QWidget*>& regions, QWidget* widget) {
    // The first match wins, so a region nested in another must come before it to get its own
    // widgets.
    for (std::size_t at = 0; at < regions.size(); ++at)
        if (regions[at] && (regions[at] == widget || regions[at]->isAncestorOf(widget))) return int(at);
    return -1;
}
}  // namespace

QWidget* nextTabStop(const std::vector<QWidget*>& regions, QWidget* from, bool forward) {
    if (!from || regionOf(regions, from) < 0) return nullptr;
    QWidget* window = from->window();
    // The stops, and `from` where it is no stop itself, region by region.
    std::vector<std::vector<QWidget*>> byRegion(regions.size());
    for (QWidget* each = window->nextInFocusChain(); each != window; each = each->nextInFocusChain()) {
        if (each != from && !takesTab(each, window)) continue;
        if (int region = regionOf(regions, each); region >= 0) byRegion[std::size_t(region)].push_back(each);
    }
    std::vector<QWidget*> order;
    for (const auto& stops : byRegion) order.insert(order.end(), stops.begin(), stops.end());
    auto at = std::find(order.begin(), order.end(), from);
    // Null also when `from` is the only entry, as there is nowhere else to go.
    if (at == order.end() || order.size() < 2) return nullptr;
    std::size_t index = std::size_t(at - order.begin());
    // Adding the size first keeps the unsigned value from wrapping below zero: with 3 stops, back
    // from index 0 gives (0 + 3 - 1) % 3 = 2.
    std::size_t next = forward ? (index + 1) % order.size() : (index + order.size() - 1) % order.size();
    return order[next];
}

}  // namespace kelvo::app
