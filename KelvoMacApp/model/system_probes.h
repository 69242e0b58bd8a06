#pragma once
// The probes the model's system refresh uses, behind one interface so tests
// can script them. `countLocalSnapshots` blocks and runs off the main thread.

#include <optional>

#include "KelvoMacApp/model/disk_info.h"

namespace kelvo::app {

class SystemProbes {
public:
    virtual ~SystemProbes() = default;
    virtual std::optional<DiskInfo> readDisk() = 0;
    virtual FullDiskAccessStatus checkFullDiskAccess() = 0;
    virtual std::optional<int> countLocalSnapshots() = 0;
};

}  // namespace kelvo::app
