#pragma once
// The .trashinfo record of one item in a freedesktop.org Trash.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::platform {

inline constexpr std::string_view kTrashInfoSuffix = ".trashinfo";

// The record's text: `recorded` (absolute, or relative to a device's top
// folder) percent-encoded, and the local time `deleted`.
std::string trash_info_text(const std::string& recorded, std::time_t deleted);

struct TrashInfo {
    std::string path;      // decoded, as recorded
    std::time_t deleted;   // the deletion date read as local time
};

// The record's fields; none when it has no Path or DeletionDate line that reads.
std::optional<TrashInfo> parse_trash_info(std::string_view text);

}  // namespace kelvo::platform
