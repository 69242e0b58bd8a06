/*
 * Converts path bytes to text and back, in one forward pass each way. Because a NUL in the input
 * is escaped too, each NUL that escaped() writes starts an escape, and unescaped() restores the
 * same bytes.
 */
#include "engine/base/path_escape.h"

#include <optional>

#include "engine/base/utf8.h"

namespace kelvo::path_escape {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

std::optional<unsigned> hex_value(char c) {
    if (c >= '0' && c <= '9') return unsigned(c - '0');
    if (c >= 'a' && c <= 'f') return unsigned(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return unsigned(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace

std::string escaped(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = utf8::sequence_length(bytes, i);
        // Without the NUL test, the input NUL, "f", "f" would be copied as it stands and come back
        // as the single byte 0xFF.
        if (n > 0 && bytes[i] != '\0') {
            out.append(bytes.substr(i, n));
            i += n;
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out += '\0';
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
        ++i;
    }
    return out;
}

std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A NUL with fewer than two bytes after it cannot be an escape and is kept.
        if (text[i] == '\0' && text.size() - i >= 3) {
            const auto high = hex_value(text[i + 1]);
            const auto low = hex_value(text[i + 2]);
            if (high && low) {
                out += static_cast<char>((*high << 4) | *low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace kelvo::path_escape
