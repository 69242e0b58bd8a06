#pragma once
// The 40 interface colours by name, in the design tokens' field order.

#include <cstddef>

namespace kelvo::app {

enum class Token : std::size_t {
    canvas, surface, surfaceHover, overlay, inset, sidebar, separator, border, borderStrong, fillHover,
    fillPressed, neutralSoft, textPrimary, textSecondary, textTertiary, textDisabled, sidebarLabel, accent,
    accentHover, accentPressed, accentText, accentSubtle, focusRing, onAccent, success, successSoft, warning,
    warningSoft, danger, dangerSoft, ai, aiSoft, cost1, cost2, cost3, cost4, onCost1, onCost2, onCost3, onCost4,
};

inline constexpr std::size_t kTokenCount = 40;

}  // namespace kelvo::app
