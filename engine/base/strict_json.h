#pragma once
// Reading the engine's own JSON files: one value, nothing but white space
// after it, and no record that names one of the keys we read twice (the
// reader could not tell which to believe). The records are the top object and
// the objects in the arrays it holds under `item_lists` keys. Anything else
// may repeat keys: it is skipped with its value anyway.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kelvo::json {

// The deepest nesting of arrays and objects a document may have: the files'
// records are a few levels deep, so anything deeper is not one of them.
inline constexpr std::size_t kMaxNesting = 16;

// None when the text is not one such document, nests deeper than kMaxNesting,
// or repeats a watched key in a record.
std::optional<nlohmann::json> parse_strict(std::string_view text, std::initializer_list<std::string_view> watched_keys,
                                           std::initializer_list<std::string_view> item_lists = {});

// The member `name` of `object`, or nullptr when there is none (or `object`
// is not an object). Points into `object`.
const nlohmann::json* field(const nlohmann::json& object, const char* name);

// The member `name` when it is a string; none when it is missing or is not.
std::optional<std::string> text_field(const nlohmann::json& object, const char* name);

// Integers as the files define them: a signed 64-bit value, or an unsigned one.
std::optional<std::int64_t> as_i64(const nlohmann::json& value);
std::optional<std::uint64_t> as_u64(const nlohmann::json& value);

// A JSON string with the standard escapes, UTF-8 written unchanged. The text
// must be valid UTF-8.
std::string quote(std::string_view utf8_text);

}  // namespace kelvo::json
