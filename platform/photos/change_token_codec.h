#pragma once
// The archived form of a folder library's change token: "KPCT", a version
// byte (1), the 16-byte library UUID and the change sequence as a
// little-endian int64; 29 bytes. Anything else is an unarchiver error.

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "platform/photos/photo_platform.h"

namespace kelvo::platform {

inline constexpr std::size_t kChangeTokenSize = 29;

std::vector<std::uint8_t> archive_change_token(const PersistentChangeToken& token);
std::expected<PersistentChangeToken, PhotoPlatformError> unarchive_change_token(std::span<const std::uint8_t> bytes);

}  // namespace kelvo::platform
