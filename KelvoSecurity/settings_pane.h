#pragma once
// Addresses of the System Settings panes that findings point to.

#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/settings_panel.h"

namespace kelvo::security {

class SettingsPane {
public:
    static constexpr std::string_view fileVault = "x-apple.systempreferences:com.apple.preference.security?FileVault";
    static constexpr std::string_view firewall =
        "x-apple.systempreferences:com.apple.Network-Settings.extension?Firewall";
    static constexpr std::string_view privacyPane = "x-apple.systempreferences:com.apple.preference.security?Privacy";
    static constexpr std::string_view loginItems = "x-apple.systempreferences:com.apple.LoginItems-Settings.extension";
    static constexpr std::string_view softwareUpdate =
        "x-apple.systempreferences:com.apple.Software-Update-Settings.extension";
    static constexpr std::string_view sharing = "x-apple.systempreferences:com.apple.Sharing-Settings.extension";
    static constexpr std::string_view profiles = "x-apple.systempreferences:com.apple.Profiles-Settings.extension";
    static constexpr std::string_view users = "x-apple.systempreferences:com.apple.Users-Groups-Settings.extension";

    // The privacy pane at `anchor`, appended unchanged.
    static std::string privacy(std::string_view anchor) {
        return std::string("x-apple.systempreferences:com.apple.preference.security?") + std::string(anchor);
    }

    // The settings on this desktop that stand for the pane at `address`;
    // none for panes with no settings here (login items are files,
    // configuration profiles do not exist).
    static std::optional<platform::SettingsPanel> panel(std::string_view address) {
        using platform::SettingsPanel;
        if (address == fileVault) return SettingsPanel::diskEncryption;
        if (address == firewall) return SettingsPanel::firewall;
        if (address == softwareUpdate) return SettingsPanel::updates;
        if (address == sharing) return SettingsPanel::sharing;
        if (address == users) return SettingsPanel::users;
        if (address.starts_with(privacy(""))) return SettingsPanel::appPermissions;
        return std::nullopt;
    }
};

}  // namespace kelvo::security
