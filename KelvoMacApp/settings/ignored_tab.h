#pragma once
// The "Ignored" tab: the paths the person hid from scans, read again each
// time the tab is shown, each with "Show again", after which the list is read
// again. Without an engine it shows the empty-list text.

#include <string>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/settings/settings_form.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/group_section.h"

namespace kelvo::app {

class IgnoredTab : public SettingsForm {
public:
    IgnoredTab(AppContext& context, std::string home, QWidget* parent = nullptr);

    const std::vector<std::string>& ignored() const { return ignored_; }
    // Asks for the list again; the rows follow when it arrives.
    void reload();
    // Shows `path` in scans again, then reads the list again.
    void showAgain(const std::string& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuild();

    AppContext& context_;
    std::string home_;
    std::vector<std::string> ignored_;
    GroupSection* section_;
    Observer observer_;
};

}  // namespace kelvo::app
