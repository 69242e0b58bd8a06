/*
 * Checks UTF-8 validation, lossy decoding and the finishing of a character cut off at the end of a
 * text.
 */
#include "engine/base/utf8.h"

#include <gtest/gtest.h>

namespace kelvo::utf8 {
namespace {

// The surrogate gives three replacements: 0xED allows no second byte above 0x9F, so it stands
// alone, and neither 0xA0 nor 0x80 can start a character.
TEST(Utf8, ValidityAndLossyDecoding) {
    struct Case { std::string bytes; bool valid; std::string lossy; };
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

// The first added byte depends on the lead: after 0xE0 it is 0xA0 and after 0xF0 it is 0x90, as
// 0x80 there would make an overlong form.
TEST(Utf8, CompletingACutCharacter) {
    struct Case { std::string tail; std::string completion; };
    const Case cases[] = {
        {"\"caf\xC3", "\x80"},
        {"\"\xE2\x82", "\x80"},
        {"x\xE0", "\xA0\x80"},
        {"\xF0\x9F", "\x80\x80"},
        {"\xF0", "\x90\x80\x80"},
        {"whole \xC3\xA9", ""},
        {"ascii", ""},
        {"", ""},
        {"\x80\x80", ""},   // no lead byte to finish
        {"\xC3\x28", ""},   // not a character's beginning
    };
    for (const auto& c : cases) {
        EXPECT_EQ(completion_of_cut_tail(c.tail), c.completion) << c.tail;
        // An empty completion is exempt, since some of those tails are invalid by themselves.
        EXPECT_TRUE(c.completion.empty() || is_valid(c.tail + c.completion)) << c.tail;
    }
}

}  // namespace
}  // namespace kelvo::utf8
