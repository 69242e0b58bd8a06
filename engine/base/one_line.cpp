/*
 * Makes bytes printable on one line in two passes: invalid UTF-8 is replaced first, then
 * backslashes and control characters are escaped byte by byte.
 */
#include "engine/base/one_line.h"

#include <cstdio>

#include "engine/base/utf8.h"

namespace kelvo::utf8 {

std::string one_line(std::string_view bytes) {
    const std::string text = lossy(bytes);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";  // so a real backslash never reads as the start of an escape
        } else if (u >= 0x20 && u != 0x7F) {
            // Bytes of multi-byte characters are 0x80 or above, so they pass through unchanged and
            // the character stays whole.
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

}  // namespace kelvo::utf8
