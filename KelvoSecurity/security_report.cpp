#include "KelvoSecurity/security_report.h"

#include <algorithm>

#include "KelvoSecurity/plain_text_order.h"

namespace kelvo::security {

std::size_t SecurityReport::count(Severity severity) const {
    return static_cast<std::size_t>(
        std::ranges::count_if(findings, [&](const Finding& f) { return f.severity == severity; }));
}

std::vector<Finding> SecurityReport::findingsIn(Area area) const {
    std::vector<Finding> result;
    for (const Finding& f : findings)
        if (f.area == area) result.push_back(f);
    // Normalise each title once, not once per comparison.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(result.size());
    for (std::size_t i = 0; i < result.size(); ++i) keys.emplace_back(plainTextKey(result[i].title), i);
    std::vector<std::size_t> order(result.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        if (result[a].severity != result[b].severity) return result[a].severity > result[b].severity;
        return keys[a].first < keys[b].first;
    });
    std::vector<Finding> sorted;
    sorted.reserve(result.size());
    for (std::size_t i : order) sorted.push_back(std::move(result[i]));
    return sorted;
}

}  // namespace kelvo::security
