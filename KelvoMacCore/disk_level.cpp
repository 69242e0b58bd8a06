/*
 * Grades free disk space with fixed byte limits first and the used share second, and supplies the
 * sentence for each grade.
 */
#include "KelvoMacCore/disk_level.h"

#include <algorithm>

namespace kelvo {

namespace {
// Decimal gigabytes, as a disk's maker and the system count them.
constexpr std::uint64_t kGB = 1'000'000'000;
constexpr std::uint64_t kCriticalBelow = 5 * kGB;
constexpr std::uint64_t kLowBelow = 15 * kGB;
constexpr std::uint64_t kFillingBelow = 40 * kGB;
constexpr double kFillingUsedShare = 0.8;
}  // namespace

DiskLevel DiskLevel::of(std::uint64_t total, std::uint64_t available) {
    // Guards the division below as well as settling the level of an unreadable size.
    if (total == 0) return healthy;
    // Tested from the tightest limit up, so little free space outranks the share used. Limits are
    // exclusive: exactly 5 GB free is low, not critical.
    if (available < kCriticalBelow) return critical;
    if (available < kLowBelow) return low;
    // Free space reported larger than the disk counts as nothing used.
    const double used = static_cast<double>(total - std::min(available, total));
    const double usedShare = used / static_cast<double>(total);
    // Either condition suffices: 200 GB free of 1,000 is a used share of 0.8 and so filling, and
    // an empty 30 GB disk is filling too.
    if (usedShare >= kFillingUsedShare || available < kFillingBelow) return filling;
    return healthy;
}

std::optional<DiskLevel> DiskLevel::fromRawValue(int raw) {
    // Listing the cases keeps a number outside the enum from ever becoming a level.
    switch (raw) {
        case healthy: return DiskLevel(healthy);
        case filling: return DiskLevel(filling);
        case low: return DiskLevel(low);
        case critical: return DiskLevel(critical);
        default: return std::nullopt;
    }
}

std::string_view DiskLevel::message() const {
    switch (value_) {
        case healthy: return "Plenty of room.";
        case filling: return "Your disk is filling up. Worth a clean-up soon.";
        case low:
            return "Your disk is nearly full. macOS needs 10\u201320 GB free to run well and install updates.";
        case critical:
            return "Your disk is almost out of space. Apps and updates may fail until you free some up.";
    }
    return {};
}

}  // namespace kelvo
