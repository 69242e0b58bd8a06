#pragma once
// Reading the start-up volume's capacities. Linux reports no separate figure
// for important usage, so it equals the available capacity here.

#include <cstdint>
#include <optional>
#include <string>

#include "KelvoMacApp/model/disk_info.h"

namespace kelvo::app {

// The capacities as the volume reports them, each possibly missing or
// negative: none without a total; a missing or negative available reads 0; a
// missing important-usage figure falls back to the available one.
std::optional<DiskInfo> diskInfoFrom(std::optional<std::int64_t> total, std::optional<std::int64_t> available,
                                     std::optional<std::int64_t> availableForImportant);

// statvfs of `path`; none when it cannot be read.
std::optional<DiskInfo> readDiskInfo(const std::string& path = "/");

}  // namespace kelvo::app
