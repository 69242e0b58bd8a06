#pragma once
// The "Appearance" tab: "Match System" / "Light" / "Dark" as one segmented
// choice, and the theme picker; both bound to the theme settings, which
// store and apply each choice at once.

#include <QButtonGroup>

#include "KelvoMacApp/settings/settings_form.h"
#include "KelvoMacApp/settings/theme_picker.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class AppearanceTab : public SettingsForm {
public:
    AppearanceTab(AppContext& context, QWidget* parent = nullptr);

    QButtonGroup* appearanceChoice() const { return choice_; }
    ThemePicker* picker() const { return picker_; }

private:
    void refresh();

    ThemeSettings& settings_;
    QButtonGroup* choice_;
    ThemePicker* picker_;
    Observer observer_;
};

}  // namespace kelvo::app
