#pragma once
// The texts of the history page's batch rows, pure so they can be checked
// without a window.

#include <cstdint>
#include <string>

#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

// "N items", then " · N skipped" and " · N put back" when there are any,
// then " · From Kelvo" for the app's own runs or " · From <source>".
std::string historyDetail(const client::HistoryBatch& batch);

// The "Put back" button's tooltip for a batch with `restorable` items left.
std::string putBackTip(std::uint64_t restorable);

}  // namespace kelvo::app
