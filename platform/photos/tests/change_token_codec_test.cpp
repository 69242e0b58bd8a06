/*
 * Pins the byte layout of an archived change token and checks that input differing from a valid
 * one is refused.
 */
#include "platform/photos/change_token_codec.h"

#include <gtest/gtest.h>

namespace kelvo::platform {
namespace {

TEST(ChangeTokenCodec, ArchivesMagicVersionLibraryAndLittleEndianSequence) {
    PersistentChangeToken token;
    for (std::uint8_t i = 0; i < 16; ++i) token.library[i] = static_cast<std::uint8_t>(0xA0 + i);
    // Eight different bytes, so a wrong byte order shows.
    token.sequence = 0x0102030405060708;
    const auto bytes = archive_change_token(token);
    ASSERT_EQ(bytes.size(), kChangeTokenSize);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KPCT");
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 0xA0);
    // The sequence follows 4 magic bytes, 1 version byte and 16 library bytes, so it starts at 4 +
    // 1 + 16 = 21 and its last byte is at 21 + 7 = 28.
    EXPECT_EQ(bytes[21], 0x08);  // least significant byte first
    EXPECT_EQ(bytes[28], 0x01);
    auto back = unarchive_change_token(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, token);
}

TEST(ChangeTokenCodec, AnythingElseIsAnUnarchiverError) {
    const auto good = archive_change_token(PersistentChangeToken{});
    auto wrongMagic = good;
    wrongMagic[0] = 'X';
    auto wrongVersion = good;
    wrongVersion[4] = 2;
    auto longer = good;
    longer.push_back(0);
    // Empty, one byte short and one byte long, then two of the right length with one byte changed,
    // so a check of the length alone would not be enough.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {}, std::vector<std::uint8_t>(good.begin(), good.end() - 1), longer, wrongMagic, wrongVersion};
    for (const auto& bytes : cases) {
        auto read = unarchive_change_token(bytes);
        ASSERT_FALSE(read.has_value()) << bytes.size();
        EXPECT_EQ(read.error().domain, kCocoaErrorDomain);
    }
}

}  // namespace
}  // namespace kelvo::platform
