/*
 * Parses JSON text while refusing repeats of chosen keys, reads integers from the result without
 * wrapping, and quotes strings for output. Failed parses and conversions come back as empty
 * optionals.
 */
#include "engine/strict_json.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace kelvo::json {

std::optional<nlohmann::json> parse_strict(std::string_view text, std::initializer_list<std::string_view> watched_keys) {
    // One set for each object still open, so a repeat counts only within the same object: with "k"
    // watched, {"a":{"k":1},"k":2} passes and {"k":1,"k":2} does not.
    std::vector<std::set<std::string>> open_objects;
    bool repeated = false;
    auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        if (event == E::object_start) {
            open_objects.emplace_back();
        } else if (event == E::object_end) {
            if (!open_objects.empty()) open_objects.pop_back();
        } else if (event == E::key && !open_objects.empty()) {
            const std::string& key = parsed.get_ref<const std::string&>();
            if (std::find(watched_keys.begin(), watched_keys.end(), key) != watched_keys.end() &&
                !open_objects.back().insert(key).second) {
                repeated = true;
            }
        }
        // True keeps the value in the result; a repeat is only noted, and rejects the document
        // once parsing ends.
        return true;
    };
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/false);
    if (value.is_discarded() || repeated) return std::nullopt;
    return value;
}

std::optional<std::int64_t> as_i64(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        // 9223372036854775808 is one past the signed maximum, and a cast would turn it negative.
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<std::uint64_t> as_u64(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    // The parser stores non-negative integers as unsigned, so parsed values reaching this branch
    // are negative, such as -1.
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < 0) return std::nullopt;
        return static_cast<std::uint64_t>(v);
    }
    return std::nullopt;
}

std::string quote(std::string_view utf8_text) { return nlohmann::json(std::string(utf8_text)).dump(); }

}  // namespace kelvo::json
