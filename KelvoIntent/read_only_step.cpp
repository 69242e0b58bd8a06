/*
 * Builds the steps that carry data and words the line shown for each kind. Every factory starts
 * from of(), which sets the kind alone, so fields meant for other kinds keep their defaults and
 * don't upset the field-by-field equality.
 */
#include "KelvoIntent/read_only_step.h"

namespace kelvo::intent {

ReadOnlyStep ReadOnlyStep::openPage(IntentPage page, std::optional<std::string> categoryID) {
    ReadOnlyStep s = of(Case::openPage);
    s.page = page;
    s.categoryID = std::move(categoryID);
    return s;
}

ReadOnlyStep ReadOnlyStep::explain(std::string utterance) {
    ReadOnlyStep s = of(Case::explain);
    s.utterance = std::move(utterance);
    return s;
}

std::string ReadOnlyStep::label() const {
    switch (kind) {
        case Case::openPage: return "Opened " + std::string(title(page));
        case Case::explain: return "Asking Sidekick";
        case Case::scanJunk: return "Scanning for junk";
        case Case::securityCheck: return "Running the security check";
        case Case::malwareScan: return "Scanning for malware";
    }
    // Reached only if kind holds a value outside the enumeration.
    return "";
}

}  // namespace kelvo::intent
