#pragma once
// The text by which the store keeps an active day: "%04d-%02d-%02d" of its
// year, month and day (2024-03-09), and reading such texts back.

#include <optional>
#include <string>
#include <string_view>

#include "KelvoKit/KelvoCore/date_components.h"

namespace kelvo::kit::day_key {

// A missing component counts as 0.
std::string format(const DateComponents& day);

// Split at every "-", empty pieces dropped, pieces that are not decimal
// integers dropped; exactly three numbers left make year, month and day.
std::optional<DateComponents> parse(std::string_view text);

}  // namespace kelvo::kit::day_key
