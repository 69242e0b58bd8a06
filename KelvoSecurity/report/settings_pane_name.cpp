/*
 * Maps a pane address to a plain name through a fixed table, then a prefix test for privacy
 * anchors, and otherwise returns the address.
 */
#include "KelvoSecurity/report/settings_pane_name.h"

#include <array>
#include <utility>

#include "KelvoSecurity/settings_pane.h"

namespace kelvo::security {

std::string settingsPaneName(std::string_view address) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kNames{{
        {SettingsPane::fileVault, "disk encryption"},
        {SettingsPane::firewall, "firewall"},
        {SettingsPane::privacyPane, "privacy"},
        {SettingsPane::loginItems, "login items"},
        {SettingsPane::softwareUpdate, "security updates"},
        {SettingsPane::sharing, "sharing"},
        {SettingsPane::profiles, "profiles"},
        {SettingsPane::users, "users"},
    }};
    // Exact matches must come first: the disk encryption address also starts with the privacy
    // prefix and would otherwise be named "privacy".
    for (const auto& [pane, name] : kNames)
        if (address == pane) return std::string(name);
    // Privacy panes differ only in their anchor.
    if (address.starts_with(SettingsPane::privacy(""))) return "privacy";
    return std::string(address);
}

}  // namespace kelvo::security
