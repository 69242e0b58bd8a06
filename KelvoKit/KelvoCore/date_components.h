#pragma once
// Year, month and day of a calendar day, each possibly unset; no calendar or
// time zone is attached. Active days of the photo store come back as these.

#include <cstdint>
#include <optional>

#include "KelvoKit/KelvoCore/hash_fields.h"

namespace kelvo::kit {

struct DateComponents {
    std::optional<std::int64_t> year;
    std::optional<std::int64_t> month;
    std::optional<std::int64_t> day;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::DateComponents> {
    std::size_t operator()(const kelvo::kit::DateComponents& c) const noexcept {
        return kelvo::kit::hashFields(c.year, c.month, c.day);
    }
};
