#include "cli/text_layout.h"

#include <cstdio>

#include "engine/base/utf8.h"

namespace kelvo::cli {

namespace {

std::size_t characters(std::string_view utf8_text) {
    std::size_t count = 0;
    for (const char c : utf8_text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

std::string shown(std::string_view bytes) {
    const std::string text = utf8::lossy(bytes);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";  // so a real backslash never reads as the start of an escape
        } else if (u >= 0x20 && u != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            out += escaped;
        }
    }
    return out;
}

std::string pad_left(std::string_view text, std::size_t width) {
    const std::size_t n = characters(text);
    return (n < width ? std::string(width - n, ' ') : std::string()) + std::string(text);
}

std::string pad_right(std::string_view text, std::size_t width) {
    const std::size_t n = characters(text);
    return std::string(text) + (n < width ? std::string(width - n, ' ') : std::string());
}

}  // namespace kelvo::cli
