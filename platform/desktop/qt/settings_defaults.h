#pragma once
// Preferences in QSettings with organisation and application "Kelvo": the INI
// file $XDG_CONFIG_HOME/Kelvo/Kelvo.conf (default ~/.config), keys verbatim.
// QSettings opens its files as they are, and a FIFO there would stop the app
// at start; so when something other than a file (a FIFO, a device, a folder)
// stands at that path or at the organisation's Kelvo.conf beside it, the
// files are left alone: preferences start from their defaults, live in
// memory only, and unsaved() says why.

#include <QSettings>

#include <map>
#include <memory>

#include "platform/desktop/defaults.h"

namespace kelvo::platform {

class SettingsDefaults : public Defaults {
public:
    SettingsDefaults();
    std::optional<std::string> string(std::string_view key) const override;
    void setString(std::string_view key, std::string_view value) override;
    void remove(std::string_view key) override;

    // Why nothing is saved (a text to show the person); none when preferences are saved.
    const std::optional<std::string>& unsaved() const { return unsaved_; }

private:
    std::optional<std::string> unsaved_;
    std::unique_ptr<QSettings> settings_;            // when the files can be used
    std::map<std::string, std::string, std::less<>> memory_;  // otherwise
};

}  // namespace kelvo::platform
