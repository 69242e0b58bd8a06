#include "KelvoSecurity/finding.h"

namespace kelvo::security {

std::string_view caseName(FindingAction::Kind kind) {
    switch (kind) {
        case FindingAction::Kind::openSettings: return "openSettings";
        case FindingAction::Kind::reveal: return "reveal";
        case FindingAction::Kind::trash: return "trash";
    }
    return {};
}

}  // namespace kelvo::security
