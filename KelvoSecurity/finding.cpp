/*
 * Gives an action kind its name and cleans a finding's texts, while its path and action payloads
 * pass through byte for byte as they were.
 */
#include "KelvoSecurity/finding.h"

#include "engine/base/utf8.h"

namespace kelvo::security {

std::string_view caseName(FindingAction::Kind kind) { return enumName(kFindingActionNames, kind); }

Finding withValidTexts(Finding finding) {
    auto repair = [](std::string& text) {
        if (!utf8::is_valid(text)) text = utf8::lossy(text);
    };
    repair(finding.id);
    repair(finding.title);
    repair(finding.detail);
    for (std::string& fact : finding.facts) repair(fact);
    return finding;
}

}  // namespace kelvo::security
