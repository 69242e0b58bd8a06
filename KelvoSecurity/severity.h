#pragma once
// How serious a finding is; ordered by raw value, most serious last.

#include <array>
#include <optional>
#include <string_view>

#include "engine/base/enum_names.h"

namespace kelvo::security {

enum class Severity : int { ok = 0, info = 1, review = 2, attention = 3 };

inline constexpr std::array<Severity, 4> kAllSeverities = {Severity::ok, Severity::info, Severity::review,
                                                           Severity::attention};

inline constexpr EnumNames<Severity, 4> kSeverityNames{{
    {Severity::ok, "ok"},
    {Severity::info, "info"},
    {Severity::review, "review"},
    {Severity::attention, "attention"},
}};

// "OK", "Info", "Worth a look", "Needs attention".
std::string_view label(Severity severity);
// The case name, as reports written for machines spell it.
std::string_view caseName(Severity severity);
// 0 to 3; nothing for any other number.
std::optional<Severity> severityFromRaw(int raw);

}  // namespace kelvo::security
