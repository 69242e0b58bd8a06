/*
 * Login items lead to a folder taken from the finding's path; other addresses must name a panel
 * and then a program that the lookup finds. A step that comes up empty ends in nullopt.
 */
#include "KelvoMacApp/shell/components/settings_opening.h"

#include "KelvoSecurity/settings_pane.h"
#include "platform/desktop/program_search.h"

namespace kelvo::app {

std::optional<SettingsOpening> settingsOpening(const std::string& address, const security::Finding& finding,
                                               const platform::ProgramLookup& lookup) {
    if (address == security::SettingsPane::loginItems) {
        // Login items are files here: their folder is where they are managed.
        if (!finding.path || !finding.path->starts_with('/')) return std::nullopt;
        // The check above ensures there is a slash to find. "/etc/autostart/a.desktop" gives
        // "/etc/autostart", while "/a" gives an empty string, which stands for the root.
        std::string folder = finding.path->substr(0, finding.path->rfind('/'));
        return FolderToOpen{folder.empty() ? "/" : folder};
    }
    auto panel = security::SettingsPane::panel(address);
    if (!panel) return std::nullopt;
    if (auto program = platform::settings_program(*panel, lookup)) return *program;
    return std::nullopt;
}

std::optional<SettingsOpening> settingsOpening(const std::string& address, const security::Finding& finding) {
    return settingsOpening(address, finding, [](std::string_view name) { return platform::find_program_on_path(name); });
}

}  // namespace kelvo::app
