#pragma once
// Encoding what the application sends ("lowering"): plan entries, lists of
// paths and the optional observer of a scan call. Paths go as text with
// path_escape, so any bytes cross; other texts go as they are and must be
// UTF-8 (the engine refuses others as undecodable arguments).

#include <memory>
#include <string>
#include <vector>

#include "engine-interface/KelvoEngine/plan_records.h"
#include "engine-interface/KelvoEngine/scan_observer.h"

namespace kelvo::client {

std::string encode_plan_entries(const std::vector<PlanEntry>& entries);
std::string encode_paths(const std::vector<std::string>& paths);

// Tag 0 for no observer; else registers it in callback_handles() and gives tag
// 1 and the new handle. The engine frees the handle when the call ends.
std::string encode_observer(const std::shared_ptr<ScanObserver>& observer);

}  // namespace kelvo::client
