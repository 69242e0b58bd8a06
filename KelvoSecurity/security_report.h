#pragma once
// The result of one whole security check.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KelvoSecurity/finding.h"

namespace kelvo::security {

struct SecurityReport {
    // Grouped by area in kAllAreas order, each area in its check's order.
    std::vector<Finding> findings;
    std::chrono::system_clock::time_point checkedAt;
    // Areas left out, each with the sentence that says why.
    std::map<Area, std::string> skipped;

    // Findings whose severity is exactly `severity`.
    std::size_t count(Severity severity) const;
    // The area's findings, most serious first, then by title in plain text
    // order; a stable sort, computed on each call.
    std::vector<Finding> findingsIn(Area area) const;
    // The same order, as pointers into `findings` (valid while it is
    // unchanged), of only those `keep` holds for (all when none is given).
    std::vector<const Finding*> orderedIn(Area area, const std::function<bool(const Finding&)>& keep = {}) const;

    bool operator==(const SecurityReport&) const = default;
};

}  // namespace kelvo::security
