#pragma once
// The engine settings and their file, settings.json in the data folder.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/io_error.h"

namespace kelvo {

struct Settings {
    // Paths the junk scan never offers again, each exactly as given.
    std::vector<std::string> ignored;

    bool operator==(const Settings&) const = default;
};

// The settings document: pretty-printed with two-space indents, no line feed
// after the closing brace. A path that is not UTF-8 is written with
// path_escape and read back byte for byte.
IoResult<std::string> encode_settings(const Settings& settings);

// None when the text is not a valid settings document.
std::optional<Settings> decode_settings(std::string_view text);

// The settings in `file`, or the defaults when it is missing, unreadable,
// malformed, larger than kMaxSettingsBytes or not a regular file (a link, a
// FIFO or a device is never opened through); the file is left untouched then.
Settings read_settings(const std::string& file);
inline constexpr std::size_t kMaxSettingsBytes = 16u << 20;

// Replaces the contents of `file` with the settings document.
IoResult<void> write_settings(const std::string& file, const Settings& settings);

}  // namespace kelvo
