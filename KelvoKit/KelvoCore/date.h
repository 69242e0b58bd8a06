#pragma once
// The library's one time point: seconds since 1970-01-01 00:00:00 UTC with
// the fraction, as the photo store keeps it (REAL) and coded forms write it.

#include <compare>
#include <functional>

namespace kelvo::kit {

struct Date {
    double timeIntervalSince1970 = 0;

    Date adding(double seconds) const { return Date{timeIntervalSince1970 + seconds}; }
    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

// 0001-01-01T00:00:00Z: where a missing creation date sorts, before any real one.
inline constexpr Date kDistantPast{-62'135'596'800.0};

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::Date> {
    std::size_t operator()(const kelvo::kit::Date& d) const noexcept {
        return std::hash<double>{}(d.timeIntervalSince1970);
    }
};
