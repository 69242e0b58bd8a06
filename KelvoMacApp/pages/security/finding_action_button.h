#pragma once
// The button for one action a security finding offers: open the settings it
// names, reveal its file, or put its file into the plan ("In the plan", and
// disabled, once the plan holds it). The same label and effect serve the
// finding's context menu.

#include <QString>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoSecurity/finding.h"

namespace kelvo::app {

// The category a finding's file takes in the plan.
inline constexpr const char* kLoginItemCategory = "login_item";

// The action's label as shown; reads the plan for a trash action.
QString findingActionLabel(const AppModel& model, const security::FindingAction& action);
// False only for a trash action whose file is already in the plan.
bool findingActionEnabled(const AppModel& model, const security::FindingAction& action);
// False for a settings action with nothing to open on this desktop: such an
// action gets no button and no menu item.
bool findingActionShown(const security::FindingAction& action, const security::Finding& finding);
// Opens what stands for the settings here (settingsOpening), reveals the
// file, or asks the model to plan the file.
void performFindingAction(AppContext& context, const security::FindingAction& action,
                          const security::Finding& finding);

class FindingActionButton : public StyledButton {
public:
    FindingActionButton(AppContext& context, security::FindingAction action, security::Finding finding,
                        Style style = Style::secondary, QWidget* parent = nullptr);

    const security::Finding& finding() const { return finding_; }

private:
    void refresh();

    AppContext& context_;
    security::FindingAction action_;
    security::Finding finding_;
    Observer observer_;
};

}  // namespace kelvo::app
