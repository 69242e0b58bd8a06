#pragma once
// The probes of this machine: statvfs("/"), the access gate, the snapshot tool.

#include "KelvoMacApp/model/system_probes.h"

namespace kelvo::app {

class MachineProbes : public SystemProbes {
public:
    std::optional<DiskInfo> readDisk() override;
    FullDiskAccessStatus checkFullDiskAccess() override;
    std::optional<int> countLocalSnapshots() override;
};

}  // namespace kelvo::app
