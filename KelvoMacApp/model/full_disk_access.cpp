/*
 * Answers granted unless the environment variable is exactly `denied`; unset, empty or different
 * text all count as granted.
 */
#include "KelvoMacApp/model/full_disk_access.h"

#include <cstdlib>
#include <string_view>

namespace kelvo::app {

FullDiskAccessStatus checkFullDiskAccess() {
    const char* forced = std::getenv("KELVO_FULL_DISK_ACCESS");
    if (forced && std::string_view(forced) == "denied") return FullDiskAccessStatus::notGranted;
    return FullDiskAccessStatus::granted;
}

}  // namespace kelvo::app
