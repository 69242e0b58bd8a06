/*
 * Checks how an extension is cut from a file name and how it is matched against a list.
 */
#include "engine/base/name_extension.h"

#include <gtest/gtest.h>

#include <array>

namespace kelvo {
namespace {

// A name ending in a dot has an empty extension, which differs from having none: the first gives
// "", the second nullopt.
TEST(NameExtensionTest, BytesAfterTheLastDotThatIsNotTheFirst) {
    EXPECT_EQ(name_extension("Tool.app"), "app");
    EXPECT_EQ(name_extension("a.tar.gz"), "gz");
    EXPECT_EQ(name_extension("notes."), "");
    EXPECT_EQ(name_extension(".app"), std::nullopt);
    EXPECT_EQ(name_extension("README"), std::nullopt);
}

// 0xC7 is 'G' (0x47) with the top bit set, so folding that ignored that bit would take "dm\xC7"
// for "dmg".
TEST(NameExtensionTest, ListMatchExactOrWithAsciiCapitalsFolded) {
    constexpr std::array<std::string_view, 2> list = {"dmg", "ipsw"};
    EXPECT_TRUE(extension_in("dmg", list, LetterCase::Exact));
    EXPECT_FALSE(extension_in("DMG", list, LetterCase::Exact));
    EXPECT_TRUE(extension_in("DMG", list, LetterCase::AsciiCapitalsSmall));
    EXPECT_TRUE(extension_in("IpSw", list, LetterCase::AsciiCapitalsSmall));
    // The whole entry has to match, not a beginning of it or a longer text.
    EXPECT_FALSE(extension_in("dm", list, LetterCase::AsciiCapitalsSmall));
    EXPECT_FALSE(extension_in("dmgx", list, LetterCase::AsciiCapitalsSmall));
    EXPECT_FALSE(extension_in("", list, LetterCase::AsciiCapitalsSmall));
    // Bytes that are not ASCII, UTF-8 or not, never fold onto a listed letter.
    EXPECT_FALSE(extension_in("dm\xC7", list, LetterCase::AsciiCapitalsSmall));
    EXPECT_FALSE(extension_in("dm\xff", list, LetterCase::AsciiCapitalsSmall));
}

}  // namespace
}  // namespace kelvo
