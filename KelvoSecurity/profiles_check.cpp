/*
 * Turns the system's answer about configuration profiles into findings: each identifier becomes a
 * review entry with a link to the profiles pane, and an empty list becomes a single ok entry.
 * Asking the system is kept apart from the wording, which needs only a list of identifiers.
 */
#include "KelvoSecurity/profiles_check.h"

#include "KelvoSecurity/settings_pane.h"

namespace kelvo::security {

std::vector<Finding> ProfilesCheck::fromProfiles(const std::vector<std::string>& identifiers) {
    // An empty list is a definite answer, so it earns an ok entry; the unanswered case is stopped
    // in run.
    if (identifiers.empty()) {
        Finding none;
        none.id = "profiles.none";
        none.area = Area::profiles;
        none.severity = Severity::ok;
        none.title = "No configuration profiles";
        none.detail = "Nothing is changing your computer's settings through a profile.";
        return {none};
    }
    std::vector<Finding> findings;
    for (const std::string& identifier : identifiers) {
        // A blank identifier would leave the finding without a title, so a fixed name stands in
        // for it.
        const std::string id = identifier.empty() ? "Unknown profile" : identifier;
        Finding f;
        f.id = "profiles." + id;
        f.area = Area::profiles;
        f.severity = Severity::review;
        f.title = id;
        f.detail = "A configuration profile can change proxies, DNS, certificates and browser settings. Keep it only if your work or school installed it, or you did.";
        f.actions = {FindingAction::openSettings(std::string(SettingsPane::profiles))};
        findings.push_back(std::move(f));
    }
    return findings;
}

std::vector<Finding> ProfilesCheck::run(const SecurityEnvironment& env) {
    auto profiles = env.facts.configurationProfiles();
    // No answer says nothing about profiles; "none installed" would be a guess.
    if (!profiles) return {};
    return fromProfiles(*profiles);
}

}  // namespace kelvo::security
