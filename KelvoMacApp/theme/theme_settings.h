#pragma once
// The person's colour theme and appearance ("colorTheme", "appearance" in the
// preferences), applied to the theme store and the application palette.
// "system" follows the desktop's colour scheme (the settings portal), else
// light. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "KelvoMacApp/foundation/observation_registrar.h"
#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/theme/theme_store.h"
#include "KelvoMacApp/theme/window_styling.h"
#include "platform/desktop/defaults.h"
#include "platform/desktop/system_appearance.h"

namespace kelvo::app {

class ThemeSettings {
public:
    enum class Choice { system, light, dark };

    // Reads both choices (unknown values fall back, nothing is written back);
    // applies nothing yet.
    ThemeSettings(platform::Defaults& defaults, ThemeStore& store, const platform::SystemAppearance& system);

    std::string themeID() const { return themeID_.get(); }
    Choice appearance() const { return appearance_.get(); }
    // Both store the value (notifying only a change), write the preference
    // and apply, also when the value is unchanged.
    void setThemeID(std::string id);
    void setAppearance(Choice choice);

    // Selects the theme, sets the appearance and the application palette,
    // then paints every window (once `start` has been given the windows).
    void apply();
    // At launch: applies, and has `windows` paint each window that becomes
    // active from then on. Again later, it applies but watches only once.
    void start(WindowStyling& windows);

    ObservationRegistrar& registrar() { return registrar_; }

    static std::string_view rawValue(Choice choice);
    static std::optional<Choice> choiceFromRaw(std::string_view raw);

private:
    ObservationRegistrar registrar_;
    platform::Defaults& defaults_;
    ThemeStore& store_;
    const platform::SystemAppearance& system_;
    Tracked<std::string> themeID_;
    Tracked<Choice> appearance_;
    WindowStyling* windows_ = nullptr;
};

}  // namespace kelvo::app
