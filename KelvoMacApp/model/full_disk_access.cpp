#include "KelvoMacApp/model/full_disk_access.h"

#include <cstdlib>
#include <string_view>

namespace kelvo::app {

FullDiskAccessStatus checkFullDiskAccess() {
    const char* forced = std::getenv("KELVO_FULL_DISK_ACCESS");
    if (forced && std::string_view(forced) == "denied") return FullDiskAccessStatus::notGranted;
    return FullDiskAccessStatus::granted;
}

void openFullDiskAccessSettings(platform::Workspace& workspace) {
    if (workspace.openAddress("x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_AllFiles"))
        return;
    workspace.openAddress("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles");
}

}  // namespace kelvo::app
