#pragma once
// The junk page header's meta: found, selected and item count over the
// page's categories, with the scan's progress text while one runs.

#include <string>
#include <vector>

#include "KelvoMacApp/model/scan_state.h"
#include "engine-interface/KelvoEngine/junk_records.h"

namespace kelvo::app {

class AppModel;

std::string cleanupMeta(const AppModel& model, const std::vector<client::JunkCategory>& categories,
                        const ScanState& state);

}  // namespace kelvo::app
