#pragma once
// Reading the engine's own JSON files: one value, nothing but white space
// after it, and no object that names one of the keys we read twice (the
// reader could not tell which to believe). Other keys may repeat; they are
// skipped anyway.

#include <initializer_list>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kelvo::json {

std::optional<nlohmann::json> parse_strict(std::string_view text, std::initializer_list<std::string_view> watched_keys);

// Integers as the files define them: a signed 64-bit value, or an unsigned one.
std::optional<std::int64_t> as_i64(const nlohmann::json& value);
std::optional<std::uint64_t> as_u64(const nlohmann::json& value);

// A JSON string with the standard escapes, UTF-8 written unchanged. The text
// must be valid UTF-8.
std::string quote(std::string_view utf8_text);

}  // namespace kelvo::json
