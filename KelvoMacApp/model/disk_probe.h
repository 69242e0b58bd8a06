#pragma once
// Reading the start-up volume's capacities. Linux reports no separate figure
// for important usage, so it equals the available capacity here.

#include <sys/statvfs.h>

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

// The file system's call, a seam for tests (a volume with reserved blocks).
using StatVfs = int (*)(const char* path, struct statvfs* into);

// statvfs of `path`; none when it cannot be read. The blocks reserved for
// root are neither used nor free for the person: used is (blocks - free) x
// fragment size, free is what may still be written (available), and the
// total is their sum, blocks minus reserved, so the bar's parts add up.
std::optional<DiskInfo> readDiskInfo(const std::string& path = "/", StatVfs call = ::statvfs);

}  // namespace kelvo::app
