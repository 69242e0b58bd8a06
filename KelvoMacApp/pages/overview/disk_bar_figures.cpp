/*
 * Splits the disk's used space into amounts that can't go below zero, and words its label.
 */
#include "KelvoMacApp/pages/overview/disk_bar_figures.h"

#include <algorithm>
#include <cmath>

#include "KelvoMacCore/format.h"

namespace kelvo::app {

DiskBarFigures diskBarFigures(const DiskInfo& disk, std::uint64_t cleanable) {
    std::uint64_t used = disk.total > disk.available ? disk.total - disk.available : 0;
    // Comparing before subtracting keeps the unsigned amounts from wrapping. With total 500,
    // available 120, important 150 and cleanable 40, used is 380: 30 purgeable, 40 cleanable and
    // 310 other.
    std::uint64_t purgeableClamped =
        disk.available >= disk.availableForImportant ? 0 : std::min(disk.availableForImportant - disk.available, used);
    std::uint64_t usedNet = used - purgeableClamped;
    std::uint64_t cleanableShown = std::min(usedNet, cleanable);
    std::uint64_t purgeable =
        disk.availableForImportant > disk.available ? disk.availableForImportant - disk.available : 0;
    // Purgeable space still counts as used here: 380 of 500 gives 76.
    double share = double(used) / double(disk.total == 0 ? 1 : disk.total) * 100.0;
    return {usedNet - cleanableShown, cleanableShown, purgeable, int(std::lround(share)),
            DiskLevel::of(disk.total, disk.available)};
}

std::string diskBarLabel(const DiskInfo& disk) {
    return "Startup disk, " + format::bytes(disk.available) + " free of " + format::bytes(disk.total) + ". " +
           std::string(DiskLevel::of(disk.total, disk.available).message());
}

}  // namespace kelvo::app
