#pragma once
// The amounts the disk bar draws, from the disk's capacities and the junk the
// last scan found: used space split into what can be cleaned, what the
// system purges by itself, and the rest.

#include <cstdint>
#include <string>

#include "KelvoMacApp/model/disk_info.h"
#include "KelvoMacCore/disk_level.h"

namespace kelvo::app {

struct DiskBarFigures {
    std::uint64_t usedOnly;
    std::uint64_t cleanableShown;
    std::uint64_t purgeable;  // the raw amount, drawn and listed
    int percentUsed;          // halves rounded away from zero
    DiskLevel level;
};

DiskBarFigures diskBarFigures(const DiskInfo& disk, std::uint64_t cleanable);

// The accessibility label: "Startup disk, 120 GB free of 500 GB. Plenty of room."
std::string diskBarLabel(const DiskInfo& disk);

}  // namespace kelvo::app
