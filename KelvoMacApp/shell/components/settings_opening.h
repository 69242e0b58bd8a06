#pragma once
// What "Open Settings" opens on this desktop for a finding: the folder that
// holds a login item's unit or autostart entry (in Files), or the desktop's
// own settings program at the pane's panel. Nothing when neither is here, and
// then no control offers it.

#include <optional>
#include <string>
#include <variant>

#include "KelvoSecurity/finding.h"
#include "platform/desktop/settings_programs.h"

namespace kelvo::app {

struct FolderToOpen {
    std::string path;

    bool operator==(const FolderToOpen&) const = default;
};

using SettingsOpening = std::variant<FolderToOpen, platform::ProgramLaunch>;

// For the settings `address` that `finding` offers; programs are looked up
// with `lookup` (by default on $PATH).
std::optional<SettingsOpening> settingsOpening(const std::string& address, const security::Finding& finding,
                                               const platform::ProgramLookup& lookup);
std::optional<SettingsOpening> settingsOpening(const std::string& address, const security::Finding& finding);

}  // namespace kelvo::app
