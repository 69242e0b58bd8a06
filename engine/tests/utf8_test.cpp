/*
 * Checks is_valid and lossy against one table: valid text must come through unchanged, and bad
 * bytes must become U+FFFD, written EF BF BD.
 */
#include "engine/utf8.h"

#include <gtest/gtest.h>

namespace kelvo::utf8 {
namespace {

TEST(Utf8, ValidityAndLossyDecoding) {
    struct Case { std::string bytes; bool valid; std::string lossy; };
    // ED cannot be followed by A0, so no sequence starts and each of the surrogate's three bytes
    // is replaced alone; E2 82 is a proper beginning and is replaced as one.
    const Case cases[] = {
        {"plain", true, "plain"},
        {"caf\xC3\xA9", true, "caf\xC3\xA9"},
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"bad\xFFname", false, "bad\xEF\xBF\xBDname"},
        {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},       // overlong
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xE2\x82", false, "\xEF\xBF\xBD"},                    // truncated: one replacement
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_valid(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(lossy(c.bytes), c.lossy) << c.bytes;
    }
}

}  // namespace
}  // namespace kelvo::utf8
