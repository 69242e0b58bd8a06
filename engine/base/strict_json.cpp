/*
 * Parses a JSON text while refusing records that repeat a watched key, and reads typed members out
 * of the result. parse_strict first runs a plain scan for nesting depth, then lets the parser
 * report its events to a callback that keeps a stack of the values still open. The stack tells
 * which objects are records, and a repeat found there discards the finished tree. The small
 * readers below answer with nothing, rather than throw, when a value has another type or does not
 * fit.
 */
#include "engine/base/strict_json.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace kelvo::json {

namespace {

bool contains(std::initializer_list<std::string_view> list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// One entry of the stack kept during parsing. It is filled by position in parse_strict, so a
// change in the order of the fields must be made there too.
struct OpenValue {
    bool is_object = false;
    bool is_record = false;      // an object whose watched keys must not repeat
    bool holds_records = false;  // an array whose objects are records
    // The key read last in this object; when an array opens, it names the member that array
    // belongs to.
    std::string last_key;
    // Holds watched keys of a record only, so it stays small however many other members there are.
    std::set<std::string> keys;
};

// Whether arrays and objects nest no deeper than `limit` anywhere in `text`,
// strings skipped. Checked before parsing, so a line of millions of "[" costs
// one pass instead of a tree of millions of levels.
bool nesting_within(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            // The character after a backslash is passed over whatever it is, so an escaped quote
            // does not end the string and the second of two backslashes escapes nothing.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 16, sixteen open brackets pass and the seventeenth stops the scan.
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Both kinds of bracket share one count, and a stray closer leaves it at 0 instead of
            // wrapping; mismatched pairs are left for the parser to reject.
            --depth;
        }
    }
    return true;
}

}  // namespace

std::optional<nlohmann::json> parse_strict(std::string_view text, std::initializer_list<std::string_view> watched_keys,
                                           std::initializer_list<std::string_view> item_lists) {
    if (!nesting_within(text, kMaxNesting)) return std::nullopt;
    std::vector<OpenValue> open;
    bool repeated = false;
    auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        switch (event) {
            case E::object_start:
                // An object is a record at the top or directly inside an array that holds records.
                // One that is a plain member of a record is not.
                open.push_back({true, open.empty() || open.back().holds_records, false, {}, {}});
                break;
            case E::array_start: {
                // Because items are records themselves, an array under a listed key inside an item
                // holds records as well.
                const bool holds = !open.empty() && open.back().is_record && contains(item_lists, open.back().last_key);
                open.push_back({false, false, holds, {}, {}});
                break;
            }
            case E::object_end:
            case E::array_end:
                if (!open.empty()) open.pop_back();
                break;
            case E::key: {
                if (open.empty()) break;
                OpenValue& object = open.back();
                object.last_key = parsed.get<std::string>();
                // The insert comes last in the condition, so it happens just for watched keys of
                // records. With "id" watched, {"id":1,"id":2} fails the second insert.
                if (object.is_record && contains(watched_keys, object.last_key) && !object.keys.insert(object.last_key).second) {
                    repeated = true;
                }
                break;
            }
            case E::value:
                break;
        }
        // Keeps every value in the tree; a repeat is only noted in the flag and judged after the
        // parse.
        return true;
    };
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/false);
    if (value.is_discarded() || repeated) return std::nullopt;
    return value;
}

const nlohmann::json* field(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> text_field(const nlohmann::json& object, const char* name) {
    const auto* v = field(object, name);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<std::int64_t> as_i64(const nlohmann::json& value) {
    // The unsigned test comes first because the library also calls unsigned values integers.
    // 9223372036854775808 is one past the signed maximum and gives none.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<std::uint64_t> as_u64(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    // Reached by values stored as signed, such as -1, which gives none. Fractions like 1.0 match
    // neither test.
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < 0) return std::nullopt;
        return static_cast<std::uint64_t>(v);
    }
    return std::nullopt;
}

// Dumping throws when the text is not valid UTF-8.
std::string quote(std::string_view utf8_text) { return nlohmann::json(std::string(utf8_text)).dump(); }

}  // namespace kelvo::json
