#pragma once
// Full Disk Access. Linux has no such gate, so the probe answers granted
// and nothing offers to turn it on; KELVO_FULL_DISK_ACCESS=denied forces
// notGranted so that road stays usable.

#include "KelvoMacApp/model/disk_info.h"

namespace kelvo::app {

FullDiskAccessStatus checkFullDiskAccess();

}  // namespace kelvo::app
