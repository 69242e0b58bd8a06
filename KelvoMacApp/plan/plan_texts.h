#pragma once
// The texts of the plan bar and the review sheet, before the wording table.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

// "3 items" for the pending strip's count.
std::string pendingCountText(std::size_t entries);
// "≤1.5 MB will move to the Trash".
std::string pendingSizeText(std::uint64_t bytes);
// "Moved 3 items to the Trash · ≤1.5 MB"; "Moved 3 of 5 items to the Trash ·
// ≤1.5 MB" when `refused` entries of the plan stayed where they were.
std::string resultText(const client::TrashReport& report, std::size_t refused);
// The refused entries after the banner's "Kelvo won't move these: ": the
// first as "~/a — In use", then " and N more"; empty when none.
std::string refusedSummary(const std::vector<client::PathIssue>& refused, std::string_view home);
// Every refused entry as "path — Reason", joined by "; ".
std::string refusedList(const std::vector<client::PathIssue>& refused, std::string_view home);
// "Move 3 items to the Trash?"
std::string reviewTitle(std::size_t items);
// The summary under the title, starting with the plan's size.
std::string reviewSummary(std::uint64_t bytes);
// An engine refusal with its first character upper-cased.
std::string refusalText(std::string reason);

}  // namespace kelvo::app
