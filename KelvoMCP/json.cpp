/*
 * Builds JSON values and reads them back by case. Arrays and objects sit behind shared pointers to
 * const, so copying a value copies a pointer and no holder can change what another sees. The typed
 * getters return a pointer into the storage, or nothing for another case; lookup, comparison and
 * the finiteness walk are all built on them.
 */
#include "KelvoMCP/json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kelvo::mcp {

JSON::JSON(Array elements) : value_(std::make_shared<const Array>(std::move(elements))) {}

JSON::JSON(Object members) : value_(std::make_shared<const Object>(std::move(members))) {}

JSON JSON::list(std::initializer_list<JSON> elements) {
    return JSON(Array(elements));
}

JSON JSON::pairs(std::initializer_list<std::pair<std::string_view, JSON>> members) {
    Object object;
    for (const auto& [key, value] : members) {
        object.insert_or_assign(std::string(key), value);
    }
    return JSON(std::move(object));
}

// The string lives inside this value, unlike arrays and objects, so the pointer dies with this
// value even if a copy lives on.
const std::string* JSON::string() const {
    return std::get_if<std::string>(&value_);
}

std::optional<double> JSON::number() const {
    if (const Number* n = std::get_if<Number>(&value_)) return n->value;
    return std::nullopt;
}

const std::string* JSON::numberText() const {
    const Number* n = std::get_if<Number>(&value_);
    return n ? n->digits.get() : nullptr;
}

// Takes only an optional "-" and decimal digits: "", "-", "1.5" and "1e3" all give nothing.
std::optional<JSON> JSON::wholeNumber(std::string_view digits) {
    const std::string_view unsigned_part = digits.starts_with('-') ? digits.substr(1) : digits;
    if (unsigned_part.empty() || unsigned_part.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    // strtod reads up to a terminating zero, which a string_view need not have, hence the copy.
    const std::string text(digits);
    const double value = std::strtod(text.c_str(), nullptr);  // the nearest double, as JSON readers do
    // Too many digits, say 400 nines, make strtod return infinity.
    if (!std::isfinite(value)) return std::nullopt;
    JSON number;
    number.value_ = Number{value, std::make_shared<const std::string>(text)};
    return number;
}

std::optional<bool> JSON::boolean() const {
    if (const bool* b = std::get_if<bool>(&value_)) return *b;
    return std::nullopt;
}

const JSON::Array* JSON::array() const {
    const auto* a = std::get_if<std::shared_ptr<const Array>>(&value_);
    return a ? a->get() : nullptr;
}

const JSON::Object* JSON::object() const {
    const auto* o = std::get_if<std::shared_ptr<const Object>>(&value_);
    return o ? o->get() : nullptr;
}

std::optional<std::int64_t> JSON::integer() const {
    const auto n = number();
    // NaN must go here: it compares false with both bounds below and would reach the cast, which
    // is undefined for it.
    if (!n || !std::isfinite(*n)) return std::nullopt;
    const double truncated = std::trunc(*n);
    // 2^63 is exactly representable; everything below it and from -2^63 up fits.
    if (truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(truncated);
}

// A member holding null gives a pointer to a null value, so it can be told from an absent key.
const JSON* JSON::operator[](std::string_view key) const {
    const Object* members = object();
    if (!members) return nullptr;
    const auto it = members->find(key);
    return it == members->end() ? nullptr : &it->second;
}

// An empty path gives this value itself.
const JSON* JSON::find(std::initializer_list<std::string_view> path) const {
    const JSON* at = this;
    for (std::string_view key : path) {
        at = (*at)[key];
        if (!at) return nullptr;
    }
    return at;
}

// The kinds are compared first, so each getter dereferenced below has a payload. Kept digits play
// no part: 9007199254740993 from wholeNumber equals the double 9007199254740992.
bool operator==(const JSON& a, const JSON& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case JSON::Kind::boolean: return *a.boolean() == *b.boolean();
    case JSON::Kind::number: return *a.number() == *b.number();
    case JSON::Kind::string: return *a.string() == *b.string();
    case JSON::Kind::array: return *a.array() == *b.array();
    case JSON::Kind::object: return *a.object() == *b.object();
    case JSON::Kind::null: return true;
    }
    return false;
}

bool JSON::allFinite() const {
    // An explicit stack: parsed values may nest 512 deep and built ones deeper.
    std::vector<const JSON*> pending{this};
    while (!pending.empty()) {
        const JSON* value = pending.back();
        pending.pop_back();
        if (const auto n = value->number(); n && !std::isfinite(*n)) return false;
        if (const Array* elements = value->array()) {
            for (const JSON& e : *elements) pending.push_back(&e);
        } else if (const Object* members = value->object()) {
            for (const auto& [key, member] : *members) pending.push_back(&member);
        }
    }
    return true;
}

}  // namespace kelvo::mcp
