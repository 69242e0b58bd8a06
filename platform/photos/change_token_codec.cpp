/*
 * Turns a change token into a fixed 29-byte layout and back: magic at 0, version at 4, library at
 * 5 and sequence at 21. Both directions spell out these offsets, so a change to one must be made
 * in the other.
 */
#include "platform/photos/change_token_codec.h"

#include <algorithm>

namespace kelvo::platform {

namespace {

constexpr std::uint8_t kMagic[4] = {'K', 'P', 'C', 'T'};
constexpr std::uint8_t kVersion = 1;
// The code the platform's unarchiver gives for data it cannot read.
constexpr std::int64_t kCoderReadCorrupt = 4864;

}  // namespace

std::vector<std::uint8_t> archive_change_token(const PersistentChangeToken& token) {
    std::vector<std::uint8_t> bytes(std::begin(kMagic), std::end(kMagic));
    bytes.push_back(kVersion);
    bytes.insert(bytes.end(), token.library.begin(), token.library.end());
    const auto sequence = static_cast<std::uint64_t>(token.sequence);
    // Lowest byte first whatever the machine's own order: 258 becomes 02 01 and six zero bytes. A
    // negative sequence keeps its bits through the unsigned cast.
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(sequence >> (8 * i)));
    return bytes;
}

std::expected<PersistentChangeToken, PhotoPlatformError> unarchive_change_token(std::span<const std::uint8_t> bytes) {
    // The size is tested first, which keeps the reads after it within the span.
    if (bytes.size() != kChangeTokenSize || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()) ||
        bytes[4] != kVersion)
        return std::unexpected(PhotoPlatformError{kCocoaErrorDomain, kCoderReadCorrupt,
                                                  "The data couldn’t be read because it isn’t in the correct format."});
    PersistentChangeToken token;
    std::copy_n(bytes.begin() + 5, 16, token.library.begin());
    std::uint64_t sequence = 0;
    // Each byte is widened before the shift, since shifts reach 56 bits.
    for (int i = 0; i < 8; ++i) sequence |= static_cast<std::uint64_t>(bytes[21 + static_cast<std::size_t>(i)]) << (8 * i);
    token.sequence = static_cast<std::int64_t>(sequence);
    return token;
}

}  // namespace kelvo::platform
