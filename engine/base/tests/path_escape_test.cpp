/*
 * Checks that any byte string can be turned into text and back without loss. A byte that is not
 * part of valid UTF-8 becomes a NUL followed by two lower-case hex digits.
 */
#include "engine/base/path_escape.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace kelvo::path_escape {
namespace {

TEST(PathEscape, ValidPathsStayAsTheyAreAndOthersComeBackByteForByte) {
    struct Case { std::string bytes; std::string text; };
    // The s suffix keeps what follows an embedded NUL. Some literals are split so that an escape
    // does not swallow the next characters, as \xFF would the "cac" of "cache".
    const Case cases[] = {
        {"/home/a/.cache/plain", "/home/a/.cache/plain"},
        {"/home/a/caf\xC3\xA9 \xF0\x9F\x98\x80", "/home/a/caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"", ""},
        {"bad\xFF\xFEname.AppImage", "bad\0ff\0fename.AppImage"s},
        {".cache/weird\xFF" "cache", ".cache/weird\0ffcache"s},
        {"\xC0\xAF", "\0c0\0af"s},                   // overlong
        {"\xED\xA0\x80", "\0ed\0a0\0" "80"s},          // surrogate
        {"caf\xC3", "caf\0c3"s},                      // cut at the end
        {"\xE2\x82" "A", "\0e2\0" "82A"s},              // cut in the middle
        {"nul\0ff"s, "nul\0" "00ff"s},                // a NUL of its own is escaped too
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escaped(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(unescaped(c.text), c.bytes) << c.bytes;
    }
}

// A NUL without two hex digits after it stays as it is, including at the end of the text.
TEST(PathEscape, TextThatIsNoEscapeIsKept) {
    EXPECT_EQ(unescaped("a\0FFb"s), "a\xFF" "b");  // upper-case digits read too
    EXPECT_EQ(unescaped("a\0zzb"s), "a\0zzb"s);
    EXPECT_EQ(unescaped("end\0f"s), "end\0f"s);
    EXPECT_EQ(unescaped("end\0"s), "end\0"s);
    EXPECT_EQ(unescaped("\\x ff %ff \\u00ff"), "\\x ff %ff \\u00ff");
}

}  // namespace
}  // namespace kelvo::path_escape
