/*
 * Builds the developer, updates and privacy sections, then keeps three of their widgets in step
 * with the model. The toggle works both ways: a change by the person goes to the cleanup model,
 * and refresh() copies the model's value back. The agent and disk access rows are display only,
 * and the update rows work from their own controller.
 */
#include "KelvoMacApp/settings/general_tab.h"

#include "KelvoMacApp/settings/setting_rows.h"
#include "KelvoMacApp/settings/update_rows.h"
#include "KelvoMacApp/shell/components/group_section.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

GeneralTab::GeneralTab(AppContext& context, const Updates& updates, QWidget* parent)
    : SettingsForm(context.theme, parent), model_(context.model), observer_([this] { refresh(); }, this) {
    const ThemeStore& theme = context.theme;

    auto* developer = new GroupSection(theme, shown("Developer"), std::nullopt, widget());
    projects_ = settingsToggle(shown("Look for build folders inside projects"), developer);
    developer->content()->addWidget(projects_);
    developer->content()->addWidget(settingsCaption(
        theme,
        shown("node_modules, Rust target, Python virtual environments, Gradle builds and more, under Projects, Code, "
              "src and similar folders. Only projects untouched for 30 days are selected."),
        developer));
    // Kept in memory only; the next junk scan reads it.
    connect(projects_, &QCheckBox::toggled, this, [this](bool on) { model_.cleanup().setIncludeProjects(on); });
    column()->addWidget(developer);

    auto* updatesSection = new GroupSection(theme, shown("Updates"), std::nullopt, widget());
    updatesSection->content()->addWidget(new UpdateRows(theme, updates.controller(), updatesSection));
    column()->addWidget(updatesSection);

    auto* privacy = new GroupSection(theme, shown("Privacy"), std::nullopt, widget());
    addValueRow(theme, privacy->content(), shown("Network"),
                shown("Only the daily update check. No data about you or your files is sent."));
    // This row and the disk access row start empty and keep their value labels, because refresh()
    // fills them in. The other rows are constant, so their labels are not kept.
    agents_ = addValueRow(theme, privacy->content(), shown("Agents (MCP)"), {});
    addValueRow(theme, privacy->content(), shown("Tracking"), shown("None"));
    diskAccess_ = addValueRow(theme, privacy->content(), shown("Full Disk Access"), {});
    column()->addWidget(privacy);
    column()->addStretch(1);
    // refresh() uses the toggle and both value labels, so it can't run before they have been
    // created.
    refresh();
}

void GeneralTab::refresh() {
    observer_.track([&] {
        // setChecked() emits toggled when the value changes, which would write the value just read
        // back into the model from inside the tracked read. The blocker lasts until the end of
        // this block.
        QSignalBlocker quiet(projects_);
        projects_->setChecked(model_.cleanup().includeProjects());
        agents_->setText(shown(model_.runner().agentServerPort() ? "On, this Mac only" : "Off"));
        // Any status other than granted reads as "Off", including one that isn't a plain refusal.
        diskAccess_->setText(shown(model_.fullDiskAccess() == FullDiskAccessStatus::granted ? "On" : "Off"));
    });
}

}  // namespace kelvo::app
