/*
 * Turns a JSON value into short text lines, stopping once a character limit is reached. Condenser
 * walks the value depth first, passing the key path down as a prefix, and adds each line through
 * emit(), which keeps a running character count. Scalars are formatted by scalarText() and
 * numberText(). The last line may overshoot, so result() makes the final cut, using the same
 * CharacterCounter that did the counting.
 */
#include "KelvoMCP/tool_text.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kelvo::mcp::ToolText {

namespace {

constexpr std::size_t kArrayShown = 8;
constexpr std::size_t kPairsShown = 6;

// Counts user-perceived characters with one ICU break iterator kept for the
// whole run; plain ASCII is counted without it.
class CharacterCounter {
public:
    CharacterCounter() : breaks_(nullptr, &ubrk_close) {}

    std::size_t count(std::string_view text) {
        // In ASCII only "\r\n" joins two bytes into one character: "a\r\nb" is 4 bytes and 3
        // characters.
        if (isPlainASCII(text)) return text.size() - carriageReturnPairs(text);
        auto utext = setText(text);
        // Without ICU bytes stand in for characters, which can only count too high, so the text
        // stops early rather than late.
        if (!utext) return text.size();
        std::size_t characters = 0;
        ubrk_first(breaks_.get());
        while (ubrk_next(breaks_.get()) != UBRK_DONE) ++characters;
        return characters;
    }

    // The byte length of the first `count` characters of `text`.
    std::size_t prefixBytes(std::string_view text, std::size_t count) {
        auto utext = setText(text);
        if (!utext) return std::min(count, text.size());
        // With a UTF-8 UText the break positions are byte offsets.
        int32_t end = ubrk_first(breaks_.get());
        // When `text` has fewer than `count` characters, `end` stays at the last boundary; a count
        // of 0 gives 0.
        for (std::size_t i = 0; i < count; ++i) {
            const int32_t next = ubrk_next(breaks_.get());
            if (next == UBRK_DONE) break;
            end = next;
        }
        return static_cast<std::size_t>(end);
    }

private:
    static bool isPlainASCII(std::string_view text) {
        for (unsigned char c : text)
            if (c >= 0x80) return false;
        return true;
    }
    // "\r\n" is one character.
    static std::size_t carriageReturnPairs(std::string_view text) {
        std::size_t pairs = 0;
        // The search resumes after both bytes of a pair, so no pair counts twice.
        for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++pairs;
        return pairs;
    }

    using OwnedText = std::unique_ptr<UText, decltype(&utext_close)>;

    // Points the iterator at `text`; the UText must live while it is used.
    OwnedText setText(std::string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        // Opened on first use and then kept. ICU calls do nothing once `status` holds a failure,
        // so one check at the end covers all the steps.
        if (!breaks_) breaks_.reset(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        OwnedText utext(utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
        if (U_SUCCESS(status)) ubrk_setUText(breaks_.get(), utext.get(), &status);
        if (U_FAILURE(status)) return OwnedText(nullptr, &utext_close);
        return utext;
    }

    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks_;
};

std::string fixed(double number, int decimals) {
    // The largest double has 309 digits before the point; with a sign, the point and one decimal
    // that is 312 characters, so 400 is enough.
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, decimals);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

std::string numberText(const JSON& value) {
    const double number = *value.number();
    // Digits kept as text are preferred because a double is exact only up to 2^53:
    // 9007199254740993 would turn into 9007199254740992.
    if (const std::string* digits = value.numberText()) {
        std::int64_t whole = 0;
        // The parse must use up the whole text; stopping early or overflowing 64 bits falls back
        // to the rounded double, so 123456789012345678901 prints as 123456789012345683968.
        auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), whole);
        if (error == std::errc() && end == digits->data() + digits->size()) return std::to_string(whole);
        return fixed(number, 0);
    }
    // Infinity has to be kept out here; it falls through to the last line and prints as "inf".
    if (std::isfinite(number) && number != std::trunc(number)) return fixed(number, 1);
    // -2^63 <= n < 2^63 holds as a signed 64-bit integer exactly.
    if (number >= -9223372036854775808.0 && number < 9223372036854775808.0)
        return std::to_string(static_cast<std::int64_t>(number));
    return fixed(number, 0);
}

// The text of a Boolean, number or text; none for the other cases.
std::optional<std::string> scalarText(const JSON& value) {
    switch (value.kind()) {
        case JSON::Kind::boolean: return *value.boolean() ? "yes" : "no";
        case JSON::Kind::number: return numberText(value);
        case JSON::Kind::string: return *value.string();
        default: return std::nullopt;
    }
}

// Holds one run's output and its count. characters_ must match the text in output_, since both
// full() and result() rely on it.
class Condenser {
public:
    explicit Condenser(std::size_t limit) : limit_(limit) {}

    // {"disk": {"free": 1}} recurses with the prefix "disk." and gives "disk.free: 1". Nothing is
    // sorted here; lines follow the iteration order of JSON::Object.
    void walk(const JSON& value, const std::string& prefix) {
        if (full()) return;
        if (const JSON::Object* members = value.object()) {
            for (const auto& [key, member] : *members) {
                if (auto scalar = scalarText(member))
                    emit(prefix + key + ": " + *scalar);
                else
                    walk(member, prefix + key + ".");
                if (full()) return;
            }
        } else if (const JSON::Array* elements = value.array()) {
            walkArray(*elements, prefix);
        } else if (auto scalar = scalarText(value)) {
            emit(prefix + *scalar);
        }
    }

    // Call once, at the end: output_ is moved from or cut. The "…" comes on top of the limit, so a
    // cut text has limit_ + 1 characters. Reaching the limit exactly adds no "…", even if later
    // lines were dropped.
    std::string result() {
        if (characters_ <= limit_) return std::move(output_);
        output_.resize(counter_.prefixBytes(output_, limit_));
        return output_ + "…";
    }

private:
    void walkArray(const JSON::Array& elements, const std::string& prefix) {
        // Numbers follow the position in the array, so a null or nested array gives no line but
        // still uses up its number and one of the 8 places.
        for (std::size_t i = 0; i < elements.size() && i < kArrayShown && !full(); ++i) {
            const JSON& element = elements[i];
            const std::string number = prefix + std::to_string(i + 1) + ". ";
            if (auto scalar = scalarText(element)) {
                emit(number + *scalar);
            } else if (const JSON::Object* members = element.object()) {
                std::string line = number;
                std::size_t pairs = 0;
                for (const auto& [key, member] : *members) {
                    auto pair = scalarText(member);
                    // Nested values and nulls don't count towards the six pairs. An object with no
                    // scalars at all still gives its bare number, such as "1. ".
                    if (!pair) continue;
                    if (pairs > 0) line += ", ";
                    line += key + "=" + *pair;
                    if (++pairs == kPairsShown) break;
                }
                emit(line);
            }
        }
        // Ten elements give "… 2 more". The size check also keeps the unsigned subtraction from
        // wrapping.
        if (elements.size() > kArrayShown) emit(prefix + "… " + std::to_string(elements.size() - kArrayShown) + " more");
    }

    bool full() const { return characters_ >= limit_; }

    // The limit is tested before adding, so the line that crosses it goes in whole: with a limit
    // of 10 and 9 characters so far, "b: x\n" makes 14 and result() cuts back.
    void emit(const std::string& line) {
        if (full()) return;
        output_ += line;
        output_ += '\n';
        // A line feed always ends a character unless a carriage return
        // precedes it, so counting line by line adds up to the whole text.
        characters_ += counter_.count(line) + (line.ends_with('\r') ? 0 : 1);
    }

    std::size_t limit_;
    std::size_t characters_ = 0;
    std::string output_;
    CharacterCounter counter_;
};

}  // namespace

std::string condense(const JSON& value, std::size_t limit) {
    Condenser condenser(limit);
    condenser.walk(value, "");
    return condenser.result();
}

}  // namespace kelvo::mcp::ToolText
