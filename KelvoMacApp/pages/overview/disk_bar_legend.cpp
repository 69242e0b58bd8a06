#include "KelvoMacApp/pages/overview/disk_bar_legend.h"

#include <algorithm>

namespace kelvo::app {

namespace {
constexpr double kGap = 16;     // between entries, and before the percentage
constexpr double kLineGap = 4;  // between lines
}  // namespace

LegendPlaces placeLegend(const std::vector<double>& textWidths, double percentWidth, double width) {
    LegendPlaces places;
    width = std::max(0.0, width);
    const double percent = std::min(percentWidth, width);
    places.percent = QRectF(width - percent, 0, percent, kLegendLine);
    int line = 0;
    double left = 0;
    auto room = [&] { return (line == 0 ? width - percent - kGap : width) - left; };
    for (double text : textWidths) {
        const double wanted = kLegendSwatch + text;
        // The first line may hold no entry at all when the percentage leaves no room.
        if (wanted > room() && (left > 0 || line == 0)) {
            ++line;
            left = 0;
        }
        const double shownWidth = std::max(0.0, std::min(wanted, room()));
        places.entries.emplace_back(left, line * (kLegendLine + kLineGap), shownWidth, kLegendLine);
        left += shownWidth + kGap;
    }
    places.height = (line + 1) * kLegendLine + line * kLineGap;
    return places;
}

}  // namespace kelvo::app
