#pragma once
// Edits of a smart clean report after a keep or a deletion. Byte estimates
// and photo counts stay as built: only the next scan recomputes them.

#include <string>
#include <unordered_set>
#include <vector>

#include "KelvoKit/KelvoAnalysis/smart_clean_report.h"

namespace kelvo::app {

// The groups without the deleted ids; a group stays only with 2 or more
// members and 1 or more suggested ids, its id, best shot, reason and bytes
// unchanged.
std::vector<kit::SmartGroup> trimGroups(const std::vector<kit::SmartGroup>& groups,
                                        const std::unordered_set<std::string>& deleted);

// The report with the deleted ids out of every group and list.
kit::SmartCleanReport withoutPhotos(kit::SmartCleanReport report, const std::unordered_set<std::string>& deleted);

// The report without the similar or duplicate group of this id.
kit::SmartCleanReport withoutGroup(kit::SmartCleanReport report, const std::string& groupID);

}  // namespace kelvo::app
