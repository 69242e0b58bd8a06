/*
 * Turns statvfs block counts into byte capacities, leaving out the blocks reserved for root.
 */
#include "KelvoMacApp/model/disk_probe.h"

#include <algorithm>

namespace kelvo::app {

std::optional<DiskInfo> diskInfoFrom(std::optional<std::int64_t> total, std::optional<std::int64_t> available,
                                     std::optional<std::int64_t> availableForImportant) {
    if (!total) return std::nullopt;
    DiskInfo info;
    info.total = std::uint64_t(std::max<std::int64_t>(*total, 0));
    info.available = std::uint64_t(std::max<std::int64_t>(available.value_or(0), 0));
    info.availableForImportant =
        availableForImportant ? std::uint64_t(std::max<std::int64_t>(*availableForImportant, 0)) : info.available;
    return info;
}

std::optional<DiskInfo> readDiskInfo(const std::string& path, StatVfs call) {
    struct statvfs volume {};
    if (call(path.c_str(), &volume) != 0) return std::nullopt;
    auto bytes = [&](fsblkcnt_t count) { return std::int64_t(count) * std::int64_t(volume.f_frsize); };
    // Clamped to the block count, because the subtraction below is unsigned and would wrap round
    // if free were larger.
    fsblkcnt_t free = std::min(volume.f_bfree, volume.f_blocks);
    fsblkcnt_t available = std::min(volume.f_bavail, free);
    fsblkcnt_t used = volume.f_blocks - free;
    // With 1000 blocks, 300 free and 250 available, used is 700 and the total 950, so 50 reserved
    // blocks are in neither.
    return diskInfoFrom(bytes(used + available), bytes(available), std::nullopt);
}

}  // namespace kelvo::app
