/*
 * Pins the exact strings the tool prints for sizes, durations, padded fields and untrusted names.
 * Every case compares whole strings, so a shift in rounding, padding or escaping fails here.
 */
#include "cli/human.h"

#include <gtest/gtest.h>

#include "cli/text_layout.h"

namespace kelvo::cli {
namespace {

TEST(Human, SizesInDecimalUnits) {
    struct Case { std::uint64_t bytes; const char* text; };
    // The unit is settled before rounding: 999'999 stays in KB and rounds up to 1000.0 instead of
    // becoming 1.0 MB. TB is the last unit, so larger counts just grow.
    const Case cases[] = {
        {0, "0 B"}, {999, "999 B"}, {1000, "1.0 KB"}, {1500, "1.5 KB"}, {999'999, "1000.0 KB"},
        {1'000'000, "1.0 MB"}, {12'300'000'000, "12.3 GB"}, {1'000'000'000'000'000, "1000.0 TB"},
        {2'500'000'000'000'000, "2500.0 TB"},
    };
    for (const auto& c : cases) EXPECT_EQ(human(c.bytes), c.text) << c.bytes;
}

TEST(Human, SecondsWithOneDecimalTiesToEven) {
    EXPECT_EQ(seconds_text(49), "0.0");
    EXPECT_EQ(seconds_text(1234), "1.2");
    // 1.25 and 1.75 are exact in binary, so these are true ties: each goes to the even digit, 2
    // and 8.
    EXPECT_EQ(seconds_text(1250), "1.2");
    EXPECT_EQ(seconds_text(1750), "1.8");
}

TEST(TextLayout, PaddingCountsCharacters) {
    EXPECT_EQ(pad_left("1.0 KB", 10), "    1.0 KB");
    // The é takes two bytes but counts once: four characters, so two spaces reach six.
    EXPECT_EQ(pad_right("caf\xC3\xA9", 6), "caf\xC3\xA9  ");
    EXPECT_EQ(pad_right("longer than the field", 4), "longer than the field");
}

TEST(TextLayout, ShownTextCannotForgeLines) {
    EXPECT_EQ(shown("/tmp/evil\nkelvo: fake line"), "/tmp/evil\\nkelvo: fake line");
    EXPECT_EQ(shown("a\tb\x1b[31m\x7f"), "a\\tb\\x1b[31m\\x7f");
    EXPECT_EQ(shown("bad\xFF"), "bad\xEF\xBF\xBD");
}

TEST(TextLayout, ABackslashIsDoubledSoEscapesStayApart) {
    const std::pair<const char*, const char*> cases[] = {
        {"tab\there", "tab\\there"},       // a real tab
        {"tab\\there", "tab\\\\there"},  // a backslash and a t
        {"C:\\x41", "C:\\\\x41"},
        {"end\\", "end\\\\"},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(shown(name), text) << text;
    EXPECT_NE(shown("a\tb"), shown("a\\tb"));
}

}  // namespace
}  // namespace kelvo::cli
