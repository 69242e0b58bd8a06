// JSON::data: the fixed text form of a value.

#include "KelvoMCP/json.h"

#include <charconv>
#include <cmath>

namespace kelvo::mcp {
namespace {

// Has to agree with kExactLimit in the parser, which keeps the digits of integers from this size
// on; were that one higher, integers in between would go out in float form. It lies below 2^53, so
// whole doubles under it convert to integers exactly.
constexpr double kLargestPlainInteger = 9.007e15;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8_sequence_length(std::string_view s) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and
    // fail the range tests. The text must not be empty, as the first byte is read at once.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrowed second byte rules out overlong forms, and for 0xF4 code points above
        // U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, and the bytes below may not
    // be read.
    if (s.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

// Whether the byte is written as it is: printable ASCII other than the two
// that need a backslash.
constexpr bool is_plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// Writes the text quoted and escaped. Each pass takes a plain run and then one escape, one whole
// UTF-8 sequence or one bad byte, so the index moves on every time.
void write_string(std::string& out, std::string_view s) {
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        // A run of bytes that need no escaping goes out in one append.
        std::size_t plain = i;
        while (plain < s.size() && is_plain(static_cast<unsigned char>(s[plain]))) ++plain;
        if (plain > i) {
            out.append(s.data() + i, plain - i);
            i = plain;
            if (i == s.size()) break;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"': out += "\\\""; ++i; continue;
        case '\\': out += "\\\\"; ++i; continue;
        case '\n': out += "\\n"; ++i; continue;
        case '\r': out += "\\r"; ++i; continue;
        case '\t': out += "\\t"; ++i; continue;
        case '\b': out += "\\b"; ++i; continue;
        case '\f': out += "\\f"; ++i; continue;
        default: break;
        }
        if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
            continue;
        }
        // Only one byte is skipped after a failure, so decoding resumes at the next one: a text
        // ending in the two bytes E2 82 gets two replacement characters.
        const std::size_t length = utf8_sequence_length(s.substr(i));
        if (length == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(s.substr(i, length));
            i += length;
        }
    }
    out += '"';
}

// Needs a finite number, which data() has checked. 3.0 goes out as 3, 0.5 as 0.5 and 1e16 as
// 1e+16.
void write_number(std::string& out, double n) {
    if (n == std::trunc(n) && std::fabs(n) < kLargestPlainInteger) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(n));  // -0 becomes "0"
        out.append(digits, written.ptr);
        return;
    }
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // whatever the locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    out.append(buffer, result.ptr);
}

void newline(std::string& out, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// Appends one value and recurses into its children, one call level per nesting level. The depth
// only sets the indentation; the caller has already written the indent before the value itself.
void write_value(std::string& out, const JSON& value, bool pretty, int depth) {
    switch (value.kind()) {
    case JSON::Kind::boolean: out += *value.boolean() ? "true" : "false"; return;
    case JSON::Kind::null: out += "null"; return;
    case JSON::Kind::number:
        // Kept digits come first, since the double has lost some: 9007199254740993 would turn into
        // a float form of its neighbour.
        if (const std::string* digits = value.numberText()) {
            out += *digits;
        } else {
            write_number(out, *value.number());
        }
        return;
    case JSON::Kind::string: write_string(out, *value.string()); return;
    case JSON::Kind::array: {
        const JSON::Array& elements = *value.array();
        out += '[';
        bool first = true;
        for (const JSON& element : elements) {
            if (!first) out += ',';
            first = false;
            if (pretty) newline(out, depth + 1);
            write_value(out, element, pretty, depth + 1);
        }
        // An empty array stays "[]" in pretty text too, with no line break inside.
        if (pretty && !elements.empty()) newline(out, depth);
        out += ']';
        return;
    }
    case JSON::Kind::object: {
        // std::map keeps the keys in ascending byte order.
        const JSON::Object& members = *value.object();
        out += '{';
        bool first = true;
        for (const auto& [key, member] : members) {
            if (!first) out += ',';
            first = false;
            if (pretty) newline(out, depth + 1);
            write_string(out, key);
            out += pretty ? ": " : ":";
            write_value(out, member, pretty, depth + 1);
        }
        if (pretty && !members.empty()) newline(out, depth);
        out += '}';
        return;
    }
    }
}

}  // namespace

// The whole value is checked before anything is written, so one NaN deep inside gives "null" and
// not a half-written text.
std::string JSON::data(bool pretty) const {
    if (!allFinite()) return "null";
    std::string out;
    write_value(out, *this, pretty, 0);
    return out;
}

}  // namespace kelvo::mcp
