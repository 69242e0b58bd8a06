/*
 * Aligns text in columns by counting UTF-8 characters instead of bytes, and hands escaping to the
 * engine's shared one-line routine.
 */
#include "cli/text_layout.h"

#include "engine/base/one_line.h"

namespace kelvo::cli {

namespace {

std::size_t characters(std::string_view utf8_text) {
    std::size_t count = 0;
    for (const char c : utf8_text) {
        // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts each character
        // once, at its lead byte.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

std::string shown(std::string_view bytes) { return utf8::one_line(bytes); }

std::string pad_left(std::string_view text, std::size_t width) {
    const std::size_t n = characters(text);
    // The comparison comes first because width - n is unsigned and would wrap to a huge length.
    return (n < width ? std::string(width - n, ' ') : std::string()) + std::string(text);
}

std::string pad_right(std::string_view text, std::size_t width) {
    const std::size_t n = characters(text);
    return std::string(text) + (n < width ? std::string(width - n, ' ') : std::string());
}

}  // namespace kelvo::cli
