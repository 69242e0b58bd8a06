#include "platform/desktop/settings_programs.h"

#include <array>

namespace kelvo::platform {

namespace {

struct Candidate {
    SettingsPanel panel;
    std::string_view program;
    std::array<std::string_view, 2> args;  // empty ones are left out
};

// GNOME, then KDE Plasma, then the stand-alone tools other desktops use.
// Generic settings windows with no page for the panel (xfce4-settings-manager,
// cinnamon-settings) are left out: opening them would show nothing relevant.
constexpr std::array kCandidates{
    Candidate{SettingsPanel::diskEncryption, "gnome-disks", {}},
    Candidate{SettingsPanel::diskEncryption, "partitionmanager", {}},
    Candidate{SettingsPanel::firewall, "gufw", {}},
    Candidate{SettingsPanel::firewall, "firewall-config", {}},
    Candidate{SettingsPanel::firewall, "systemsettings", {"kcm_firewall"}},
    Candidate{SettingsPanel::updates, "gnome-software", {"--mode=updates"}},
    Candidate{SettingsPanel::updates, "plasma-discover", {"--mode", "update"}},
    Candidate{SettingsPanel::updates, "software-properties-gtk", {}},
    Candidate{SettingsPanel::updates, "software-properties-qt", {}},
    Candidate{SettingsPanel::sharing, "gnome-control-center", {"sharing"}},
    Candidate{SettingsPanel::users, "gnome-control-center", {"user-accounts"}},
    Candidate{SettingsPanel::users, "systemsettings", {"kcm_sddm"}},
    Candidate{SettingsPanel::users, "lightdm-settings", {}},
    Candidate{SettingsPanel::appPermissions, "gnome-control-center", {"applications"}},
    Candidate{SettingsPanel::appPermissions, "systemsettings", {"kcm_flatpak"}},
};

}  // namespace

std::optional<ProgramLaunch> settings_program(SettingsPanel panel, const ProgramLookup& lookup) {
    for (const Candidate& candidate : kCandidates) {
        if (candidate.panel != panel) continue;
        if (auto path = lookup(candidate.program)) {
            ProgramLaunch launch{*path, {}};
            for (std::string_view arg : candidate.args)
                if (!arg.empty()) launch.args.emplace_back(arg);
            return launch;
        }
    }
    return std::nullopt;
}

}  // namespace kelvo::platform
