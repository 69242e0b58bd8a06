#include "KelvoMacApp/model/disk_probe.h"

#include <sys/statvfs.h>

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

std::optional<DiskInfo> readDiskInfo(const std::string& path) {
    struct statvfs volume {};
    if (statvfs(path.c_str(), &volume) != 0) return std::nullopt;
    auto blocks = [&](fsblkcnt_t count) { return std::int64_t(count) * std::int64_t(volume.f_frsize); };
    return diskInfoFrom(blocks(volume.f_blocks), blocks(volume.f_bavail), std::nullopt);
}

}  // namespace kelvo::app
