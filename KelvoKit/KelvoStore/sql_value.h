#pragma once
// One value bound to a statement parameter: an integer, a double, a text, a
// blob or NULL, in that order of alternatives.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kelvo::kit {

using Bytes = std::vector<std::uint8_t>;

struct SQLNull {
    friend bool operator==(SQLNull, SQLNull) = default;
};

using SQLValue = std::variant<std::int64_t, double, std::string, Bytes, SQLNull>;

}  // namespace kelvo::kit
