#pragma once
// One calendar month, written "%04d-%02d" (2024-03). Ordered by year, then month.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "KelvoKit/KelvoCore/calendar.h"
#include "KelvoKit/KelvoCore/coded_form.h"
#include "KelvoKit/KelvoCore/date.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/hash_fields.h"

namespace kelvo::kit {

struct KELVOKIT_API MonthKey {
    std::int64_t year;
    std::int64_t month;  // 1-12 when made from a date or text; unchecked here

    MonthKey(std::int64_t year, std::int64_t month) : year(year), month(month) {}

    // The month of `date` in `calendar`; 1970 and 1 stand in for what it cannot give.
    static MonthKey of(Date date, const Calendar& calendar);

    // "2024-03", "2024-3", "2024--03", "-2024-03": dashes split, empty pieces
    // dropped; exactly two decimal integers (optional "+"), month 1-12.
    static std::optional<MonthKey> fromRawValue(std::string_view text);

    // Identity and text form, the same: year zero-padded to four, month to two.
    std::string rawValue() const;
    std::string id() const { return rawValue(); }

    // Month name and year as `localeID` writes them ("March 2024" in en_US),
    // the day taken in the process's time zone.
    std::string title(const std::string& localeID) const;

    friend bool operator==(const MonthKey&, const MonthKey&) = default;
    friend auto operator<=>(const MonthKey&, const MonthKey&) = default;
};

KELVOKIT_API CodedForm encode(const MonthKey& key);
template <>
KELVOKIT_API std::expected<MonthKey, CodingError> decode<MonthKey>(const CodedForm& form);

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::MonthKey> {
    std::size_t operator()(const kelvo::kit::MonthKey& k) const noexcept {
        return kelvo::kit::hashFields(k.year, k.month);
    }
};
