#pragma once
// The "General" tab: the developer-projects toggle, the updates section and
// the privacy summary, which follows the agent server and disk access while
// the window is open.

#include <QCheckBox>

#include "KelvoMacApp/launch/updates.h"
#include "KelvoMacApp/settings/settings_form.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

class GeneralTab : public SettingsForm {
public:
    GeneralTab(AppContext& context, const Updates& updates, QWidget* parent = nullptr);

    QCheckBox* projectsToggle() const { return projects_; }

private:
    void refresh();

    AppModel& model_;
    QCheckBox* projects_;
    ThemedLabel* agents_;
    ThemedLabel* diskAccess_;
    Observer observer_;
};

}  // namespace kelvo::app
