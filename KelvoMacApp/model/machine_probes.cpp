/*
 * Forwards each probe to a free function and keeps no state between calls.
 */
#include "KelvoMacApp/model/machine_probes.h"

#include "KelvoMacApp/model/disk_probe.h"
#include "KelvoMacApp/model/full_disk_access.h"
#include "KelvoMacApp/model/snapshot_count.h"

namespace kelvo::app {

std::optional<DiskInfo> MachineProbes::readDisk() { return readDiskInfo("/"); }
// Without `app::` the name would find this member and recurse.
FullDiskAccessStatus MachineProbes::checkFullDiskAccess() { return app::checkFullDiskAccess(); }
std::optional<int> MachineProbes::countLocalSnapshots() { return app::countLocalSnapshots(); }

}  // namespace kelvo::app
