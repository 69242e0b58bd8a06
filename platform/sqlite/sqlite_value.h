#pragma once
// One value bound to a statement parameter: NULL, an integer, a double, a text
// or a blob.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kelvo::platform {

using SqliteValue = std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::uint8_t>>;

}  // namespace kelvo::platform
