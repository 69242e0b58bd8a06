#pragma once
// Full Disk Access. Linux has no such gate, so the probe answers granted;
// KELVO_FULL_DISK_ACCESS=denied forces notGranted so that road stays usable.

#include "KelvoMacApp/model/disk_info.h"
#include "platform/desktop/workspace.h"

namespace kelvo::app {

FullDiskAccessStatus checkFullDiskAccess();

// The settings pane, newer address first, the older form when the desktop
// does not take the newer one.
void openFullDiskAccessSettings(platform::Workspace& workspace);

}  // namespace kelvo::app
