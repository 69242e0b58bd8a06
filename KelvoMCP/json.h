#pragma once
// The one in-memory JSON value of the agent-facing code: tool arguments and
// results, JSON-RPC messages, chat-completions bodies and agent event lines.
// Immutable once built; copies share their arrays and objects, so a value may
// be handed between threads freely.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelvo::mcp {

class JSON {
public:
    using Array = std::vector<JSON>;
    using Object = std::map<std::string, JSON, std::less<>>;
    // The six cases, in their fixed order.
    enum class Kind { boolean, number, string, array, object, null };

    // Parsing stops (and gives nothing) past this many nested arrays and
    // objects, so hostile input cannot exhaust the stack of a later walk.
    static constexpr int kMaxDepth = 512;

    JSON() = default;  // null
    JSON(std::nullptr_t) {}
    JSON(bool value) : value_(value) {}
    JSON(double value) : value_(Number{value, nullptr}) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    JSON(T value) : value_(Number{static_cast<double>(value), nullptr}) {}
    JSON(const char* text) : value_(std::string(text)) {}
    JSON(std::string text) : value_(std::move(text)) {}
    JSON(std::string_view text) : value_(std::string(text)) {}
    JSON(Array elements);
    JSON(Object members);

    // An array in the given order.
    static JSON list(std::initializer_list<JSON> elements);
    // An object from key-value pairs; a later pair with the same key wins.
    static JSON pairs(std::initializer_list<std::pair<std::string_view, JSON>> members);
    // Any integer as the nearest double.
    template <std::integral T>
    static JSON fromInteger(T value) { return JSON(static_cast<double>(value)); }
    // A whole number given as decimal digits (an optional "-" first): held as
    // the nearest double, written back as these digits. Parsing keeps the
    // text of integers too long for a double, so ids such as
    // 9007199254740993 go back exactly as sent. Nothing for other text or a
    // value beyond the range of a double.
    static std::optional<JSON> wholeNumber(std::string_view digits);

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // Typed getters: the payload when the value is that case, otherwise
    // nothing. They never convert between cases.
    const std::string* string() const;
    std::optional<double> number() const;
    // The digits a number is written with when it came from wholeNumber,
    // otherwise nothing.
    const std::string* numberText() const;
    std::optional<bool> boolean() const;
    const Array* array() const;
    const Object* object() const;
    // A number truncated toward zero; nothing for another case, a non-finite
    // number or one outside the signed 64-bit range.
    std::optional<std::int64_t> integer() const;

    // Key lookup: the member on an object, nothing when absent or when the
    // value is not an object.
    const JSON* operator[](std::string_view key) const;
    // Nested key lookup along `path`; nothing as soon as one step fails.
    const JSON* find(std::initializer_list<std::string_view> path) const;

    // UTF-8 JSON text with keys sorted, "/" unescaped and whole numbers below
    // 9.007e15 written as integers; compact text is one line. A non-finite
    // number anywhere makes the whole text "null". Bytes of a text that are
    // not UTF-8 are written as U+FFFD, so writing never fails on file names.
    std::string data(bool pretty = false) const;
    std::string text(bool pretty = false) const { return data(pretty); }

    // One JSON text (any value at the top level); nothing for malformed input
    // or nesting deeper than kMaxDepth.
    static std::optional<JSON> parse(std::string_view bytes);

    // Same case and equal payloads; numbers by floating-point equality.
    friend bool operator==(const JSON& a, const JSON& b);

    // True when every number in the value is finite.
    bool allFinite() const;

private:
    struct Number {
        double value;
        std::shared_ptr<const std::string> digits;  // only for whole numbers kept as written
    };
    using Storage = std::variant<bool, Number, std::string, std::shared_ptr<const Array>,
                                 std::shared_ptr<const Object>, std::monostate>;
    Storage value_{std::monostate{}};
};

}  // namespace kelvo::mcp
