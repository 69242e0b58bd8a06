#pragma once
// The "Agents" settings tab: the switch that allows AI agents, the server's
// status, the two connection texts to copy, and the newest 30 lines of the
// agent activity log. It follows the model while it is shown; its only own
// state is which copy row was copied last.

#include <QCheckBox>

#include <array>
#include <optional>
#include <string>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/settings/settings_form.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

class StyledButton;

class AgentsSettings : public SettingsForm {
public:
    static constexpr std::size_t kActivityShown = 30;

    // `appFolder` names the bridge the connection texts point at.
    AgentsSettings(AppContext& context, std::string appFolder, QWidget* parent = nullptr);

    QCheckBox* allowToggle() const { return allow_; }
    // The status row's value; hidden with its row when there is nothing to say.
    ThemedLabel* status() const { return status_; }
    StyledButton* copyButton(std::size_t row) const { return copyRows_[row].button; }
    const std::optional<std::string>& copied() const { return copied_; }
    // The activity rows shown now, as "time|client|text".
    std::vector<QString> activityRows() const;
    bool showsNothingYet() const;

private:
    struct CopyRow {
        std::string title;
        std::string value;
        StyledButton* button = nullptr;
    };
    struct ActivityRow {
        QWidget* row = nullptr;
        ThemedLabel* time = nullptr;
        ThemedLabel* client = nullptr;
        ThemedLabel* text = nullptr;
    };
    QWidget* copyRow(CopyRow& row, const std::string& detail, QWidget* parent);
    void copy(std::size_t row);
    void refresh();

    AppContext& context_;
    QCheckBox* allow_;
    ThemedLabel* status_;
    std::array<CopyRow, 2> copyRows_;
    std::optional<std::string> copied_;
    ThemedLabel* nothingYet_;
    std::array<ActivityRow, kActivityShown> activity_;
    Observer observer_;
};

}  // namespace kelvo::app
