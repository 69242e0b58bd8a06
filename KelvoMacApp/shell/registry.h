#pragma once
// Where each subsystem puts its views into the main window without editing
// the shell: the pages' rows, page views, inspectors, sidebar badges,
// settings tabs, the command palette overlay and its rows, the assistant's
// hosts, the plan bar, the review sheet and menu commands.
// The composition root registers everything before the window is built;
// whatever is not registered shows the shell's placeholder (or nothing, for
// the optional pieces).

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KelvoMacApp/model/page.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/command.h"
#include "KelvoMacApp/shell/page_entry.h"

namespace kelvo::app {

// Makes a view for the window; the shell owns it and drops it when it goes.
using ViewFactory = std::function<QWidget*(AppContext& context, QWidget* parent)>;
// A sidebar badge text, or none for no badge. Read inside the sidebar's
// observed refresh, so the model fields it reads redraw it.
using BadgeFunction = std::function<std::optional<std::string>(AppModel& model)>;
// Rows a feature adds to the command palette after the commands' rows, read
// each time the palette lists them (inside its observed refresh).
using PaletteRowsFunction = std::function<std::vector<PaletteCommand>(AppModel& model)>;

struct SettingsTab {
    std::string title;
    ViewFactory make;
};

class Registry {
public:
    // A page's row: the sidebar lists the registered pages by section, then
    // position. A page registered again replaces its row.
    void registerPage(PageEntry entry);
    // One view for `pages`: switching between them keeps the view (System
    // junk and Developer share one). A page whose view is registered again
    // gets the new one. A registered page without a view shows the
    // placeholder page.
    void registerPageView(std::vector<Page> pages, ViewFactory make);
    // The inspector of `pages`: it shows the page's own subject (a junk item,
    // a map node...) or the page's idle content with its keys, never another
    // page's subject. Pages registered together keep one inspector view.
    void registerInspector(std::vector<Page> pages, ViewFactory make);
    void registerBadge(Page page, BadgeFunction badge);
    void registerSettingsTab(std::string title, ViewFactory make);
    void setPaletteOverlay(ViewFactory make) { palette_ = std::move(make); }
    void setSidekickCorner(ViewFactory make) { sidekickCorner_ = std::move(make); }
    void setSidekickPanel(ViewFactory make) { sidekickPanel_ = std::move(make); }
    // The handle left of the docked panel; without one a plain hairline stands there.
    void setSidekickDivider(ViewFactory make) { sidekickDivider_ = std::move(make); }
    void setPlanBar(ViewFactory make) { planBar_ = std::move(make); }
    void setReviewSheet(ViewFactory make) { reviewSheet_ = std::move(make); }
    // A menu command of a subsystem ("Review plan…", "New Sidekick Chat"),
    // placed after `command.after` in its menu. Made with the context.
    void registerCommand(std::function<Command(AppContext&)> make) { commands_.push_back(std::move(make)); }
    // Rows for the command palette, after the commands' rows, in the order registered.
    void registerPaletteRows(PaletteRowsFunction rows) { paletteRows_.push_back(std::move(rows)); }
    // The app's command table as the main window built it (menus and the
    // command palette both read it).
    void setCommandTable(std::vector<Command> table) { commandTable_ = std::move(table); }
    const std::vector<Command>& commandTable() const { return commandTable_; }
    // The version "About Kelvo" shows (the app folder's short version).
    void setAppVersion(std::string version) { appVersion_ = std::move(version); }
    const std::string& appVersion() const { return appVersion_; }

    // The registered pages in sidebar order.
    const std::vector<PageEntry>& sidebar() const { return entries_; }
    const PageEntry* entry(Page page) const;
    // The page's title; empty for a page nobody registered.
    std::string_view title(Page page) const;
    // The factory showing `page`, with the number of its registration (two
    // pages with the same number share a view); none when unregistered.
    std::optional<std::pair<int, ViewFactory>> page(Page page) const;
    // As `page`: the factory with its registration's number; none when unregistered.
    std::optional<std::pair<int, ViewFactory>> inspector(Page page) const;
    const BadgeFunction* badge(Page page) const;
    const std::vector<SettingsTab>& settingsTabs() const { return settingsTabs_; }
    const ViewFactory& paletteOverlay() const { return palette_; }
    const ViewFactory& sidekickCorner() const { return sidekickCorner_; }
    const ViewFactory& sidekickPanel() const { return sidekickPanel_; }
    const ViewFactory& sidekickDivider() const { return sidekickDivider_; }
    const ViewFactory& planBar() const { return planBar_; }
    const ViewFactory& reviewSheet() const { return reviewSheet_; }
    const std::vector<std::function<Command(AppContext&)>>& commands() const { return commands_; }
    const std::vector<PaletteRowsFunction>& paletteRows() const { return paletteRows_; }

private:
    std::vector<PageEntry> entries_;
    std::vector<ViewFactory> pageFactories_;
    std::map<Page, int> pages_;
    std::vector<ViewFactory> inspectorFactories_;
    std::map<Page, int> inspectors_;
    std::map<Page, BadgeFunction> badges_;
    std::vector<SettingsTab> settingsTabs_;
    ViewFactory palette_;
    ViewFactory sidekickCorner_;
    ViewFactory sidekickPanel_;
    ViewFactory sidekickDivider_;
    ViewFactory planBar_;
    ViewFactory reviewSheet_;
    std::vector<std::function<Command(AppContext&)>> commands_;
    std::vector<PaletteRowsFunction> paletteRows_;
    std::vector<Command> commandTable_;
    std::string appVersion_;
};

}  // namespace kelvo::app
