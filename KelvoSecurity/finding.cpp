#include "KelvoSecurity/finding.h"

#include "engine/base/utf8.h"

namespace kelvo::security {

std::string_view caseName(FindingAction::Kind kind) {
    switch (kind) {
        case FindingAction::Kind::openSettings: return "openSettings";
        case FindingAction::Kind::reveal: return "reveal";
        case FindingAction::Kind::trash: return "trash";
    }
    return {};
}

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
