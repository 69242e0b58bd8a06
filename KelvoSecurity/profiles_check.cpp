#include "KelvoSecurity/profiles_check.h"

#include "KelvoSecurity/settings_pane.h"
#include "KelvoSecurity/text_pieces.h"

namespace kelvo::security {

std::vector<Finding> ProfilesCheck::fromOutput(const std::string& output) {
    if (output.find("There are no configuration profiles installed") != std::string::npos ||
        output.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
        Finding none;
        none.id = "profiles.none";
        none.area = Area::profiles;
        none.severity = Severity::ok;
        none.title = "No configuration profiles";
        none.detail = "Nothing is changing your Mac's settings through a profile.";
        return {none};
    }
    constexpr std::string_view kMarker = "profileIdentifier: ";
    std::vector<std::string> identifiers;
    for (std::string_view line : nonEmptyPieces(output, '\n')) {
        std::size_t at = line.find(kMarker);
        if (at == std::string_view::npos) continue;
        std::string_view id = line.substr(at + kMarker.size());
        while (!id.empty() && (id.front() == ' ' || id.front() == '\t')) id.remove_prefix(1);
        while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.remove_suffix(1);
        identifiers.emplace_back(id);
    }
    if (identifiers.empty()) identifiers.push_back("Unknown profile");
    std::vector<Finding> findings;
    for (const std::string& id : identifiers) {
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
    auto out = env.tools("/usr/bin/profiles", {"list"}, 15);
    // No answer says nothing about profiles; "none installed" would be a guess.
    if (!out || (out->status == -1 && out->output.empty())) return {};
    return fromOutput(out->output);
}

}  // namespace kelvo::security
