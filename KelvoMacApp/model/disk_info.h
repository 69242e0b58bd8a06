#pragma once
// The start-up volume's capacities and its local snapshot count (absent until
// counted, and when counting failed).

#include <cstdint>
#include <optional>

namespace kelvo::app {

struct DiskInfo {
    std::uint64_t total = 0;
    std::uint64_t available = 0;
    std::uint64_t availableForImportant = 0;
    std::optional<int> localSnapshots;

    bool operator==(const DiskInfo&) const = default;
};

enum class FullDiskAccessStatus { granted, notGranted };

}  // namespace kelvo::app
