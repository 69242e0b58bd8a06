#pragma once
// Preferences in QSettings with organisation and application "Kelvo": the INI
// file $XDG_CONFIG_HOME/Kelvo/Kelvo.conf (default ~/.config), keys verbatim.

#include <QSettings>

#include "platform/desktop/defaults.h"

namespace kelvo::platform {

class SettingsDefaults : public Defaults {
public:
    SettingsDefaults();
    std::optional<std::string> string(std::string_view key) const override;
    void setString(std::string_view key, std::string_view value) override;
    void remove(std::string_view key) override;

private:
    mutable QSettings settings_;
};

}  // namespace kelvo::platform
