#pragma once
// Which ways out the transcript's notice offers for a provider that is not
// ready. Pure: the facts it needs come in as functions.

#include <functional>
#include <optional>
#include <string>

#include "KelvoMacApp/model/sidekick/sidekick_provider.h"

namespace kelvo::app {

struct NoticeActions {
    // "Get " + title: the agent tool's install address.
    std::optional<std::string> getAddress;
    // "Open Settings" to the desktop's settings for the on-device model.
    bool openDesktopSettings = false;
    // "Open Settings" to the app's own settings window, at "Sidekick": for a
    // key to add, or a provider to choose where the on-device model is missing.
    bool openAppSettings = false;
    // "Use " + title: the first other provider that is tested, ready and not custom.
    std::optional<SidekickProvider> use;
};

// `problem` is the stored readiness text of `inUse` (unreworded);
// `installed` says whether an agent tool's program is found; `problemFor`
// gives any provider's readiness text, none when ready.
NoticeActions noticeActions(SidekickProvider inUse, const std::string& problem,
                            const std::function<bool(std::string_view program)>& installed,
                            const std::function<std::optional<std::string>(SidekickProvider)>& problemFor);

// Where the desktop's settings for the on-device model would open.
inline constexpr const char* kOnDeviceSettingsAddress = "x-apple.systempreferences:com.apple.Siri-Settings.extension";

}  // namespace kelvo::app
