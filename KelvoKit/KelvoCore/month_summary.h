#pragma once
// How far one month of the library has been reviewed.

#include <cstdint>

#include "KelvoKit/KelvoCore/hash_fields.h"
#include "KelvoKit/KelvoCore/month_key.h"

namespace kelvo::kit {

struct MonthSummary {
    MonthKey key;
    std::int64_t total = 0;           // records of the month
    std::int64_t remaining = 0;       // of those, the ones without a decision
    std::int64_t totalBytes = 0;
    std::int64_t remainingBytes = 0;

    explicit MonthSummary(MonthKey key) : key(key) {}

    const MonthKey& id() const { return key; }
    bool isDone() const { return remaining == 0; }
    // 1 for an empty month, else the share of decided records.
    double progress() const {
        return total == 0 ? 1.0 : static_cast<double>(total - remaining) / static_cast<double>(total);
    }

    friend bool operator==(const MonthSummary&, const MonthSummary&) = default;
};

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::MonthSummary> {
    std::size_t operator()(const kelvo::kit::MonthSummary& s) const noexcept {
        return kelvo::kit::hashFields(s.key, s.total, s.remaining, s.totalBytes, s.remainingBytes);
    }
};
