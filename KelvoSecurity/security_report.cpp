/*
 * Answers questions about a finished report without changing it. Both listings of an area go
 * through orderedIn, which picks the findings, computes their sort keys and returns pointers in
 * order; findingsIn then copies them.
 */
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
    for (const Finding* finding : orderedIn(area)) result.push_back(*finding);
    return result;
}

std::vector<const Finding*> SecurityReport::orderedIn(Area area, const std::function<bool(const Finding&)>& keep) const {
    // Filtering before a stable sort keeps the order filtering after it would.
    std::vector<const Finding*> result;
    for (const Finding& f : findings)
        if (f.area == area && (!keep || keep(f))) result.push_back(&f);
    // Normalise each title once, not once per comparison.
    std::vector<std::string> keys;
    keys.reserve(result.size());
    for (const Finding* f : result) keys.push_back(plainTextKey(f->title));
    // Sorts indexes rather than the pointers, so that result[i] and keys[i] keep belonging
    // together. Severities review, attention, review with keys "b", "c", "a" give the order 1, 2,
    // 0.
    std::vector<std::size_t> order(result.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        // Greater comes first because Severity rises with seriousness.
        if (result[a]->severity != result[b]->severity) return result[a]->severity > result[b]->severity;
        return keys[a] < keys[b];
    });
    std::vector<const Finding*> sorted;
    sorted.reserve(result.size());
    for (std::size_t i : order) sorted.push_back(result[i]);
    return sorted;
}

}  // namespace kelvo::security
