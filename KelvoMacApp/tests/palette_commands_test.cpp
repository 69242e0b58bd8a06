// The command palette's list from the command table: its order, details that
// follow the model, what the rows run, and details that name the same keys
// as the menus.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QMenuBar>

#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/security/register_security.h"
#include "KelvoMacApp/pages/storage/register_storage.h"
#include "KelvoMacApp/plan/register_plan.h"
#include "KelvoMacApp/shell/app_commands.h"
#include "KelvoMacApp/shell/menu_bar_builder.h"
#include "KelvoMacApp/shell/palette_commands.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using client::CategoryGroup;
using testing::junkCategory;
using testing::junkItem;
using testing::waitUntil;

// Checks the palette's rows against a model on fakes. The fixture registers the views of four
// features, then gives the command table to the registry; after that each rows() call asks
// paletteCommands for a new list. A test that changes the model must therefore ask again to see
// new details, while a list it has kept still shows the old ones. The tests compare ids, titles
// and details, run rows and read the model's page, and hold the details against the shortcuts of
// the table that also builds the menu bar.
struct PaletteFixture : testing::WidgetFixture {
    std::vector<Command> table;

    PaletteFixture() {
        // The features whose commands and rows the palette lists.
        registerCleanupViews(registry);
        registerStorageViews(registry);
        registerSecurityViews(registry);
        registerPlanViews(registry);
        build();
        model->refreshSystem();
        // Both callbacks do nothing, so a command that calls one has no effect in these tests. The
        // table stays a member because the menu test builds its bar from it and walks it command
        // by command.
        table = appCommands(*context, [] {}, [] {});
        registry.setCommandTable(table);
    }
    std::vector<PaletteCommand> rows() { return paletteCommands(registry, *model); }
    // Returns the first match by value, since the list it came from is gone after the call. An
    // unknown id marks the test as failed but does not stop it; the caller goes on with a default
    // row.
    PaletteCommand row(const std::string& id) {
        for (PaletteCommand& each : rows())
            if (each.id == id) return each;
        ADD_FAILURE() << "no row " << id;
        return {};
    }
};

// Keeps the rows' order, so one comparison with a list of ids checks order and count together.
std::vector<std::string> ids(const std::vector<PaletteCommand>& rows) {
    std::vector<std::string> out;
    for (const PaletteCommand& row : rows) out.push_back(row.id);
    return out;
}

TEST(PaletteCommands, NineteenRowsBeforeAScanInThePalettesOrder) {
    PaletteFixture f;
    const std::vector<PaletteCommand> rows = f.rows();
    // Eleven page rows come first, then eight commands. The indexes further down depend on this: 5
    // is the Uninstaller page, 14 the plan and 15 the security check, which is not the security
    // page at 8.
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"go:overview", "go:sidekick", "go:system", "go:developer", "go:photos",
                                                   "go:apps", "go:storage", "go:largeFiles", "go:security", "go:network",
                                                   "go:history", "scan", "map:home", "map:disk", "review", "security",
                                                   "clear", "trash", "inspector"}));
    std::vector<std::string> titles;
    for (const PaletteCommand& row : rows) titles.push_back(row.title);
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "Go to Overview", "Go to Sidekick", "Go to System junk", "Go to Developer", "Go to Photos",
                          "Go to Uninstaller", "Go to Storage map", "Go to Large files", "Go to Security check",
                          "Go to Network activity", "Go to History", "Scan for junk again", "Map home folder",
                          "Map the whole disk", "Review plan", "Run security check", "Clear plan", "Open Trash in Files",
                          "Hide inspector"}));
    EXPECT_EQ(rows[0].symbol, "gauge.with.dots.needle.33percent");
    EXPECT_EQ(rows[5].symbol, "xmark.app");
    EXPECT_EQ(rows[14].symbol, "checklist");
    EXPECT_EQ(rows[15].detail, std::nullopt) << "no security check yet";
    EXPECT_EQ(rows[14].detail, "Nothing selected");
    EXPECT_EQ(rows[0].detail, "Ctrl+1") << "a page's row names its key";
    EXPECT_EQ(rows[8].detail, "Ctrl+9");
    EXPECT_EQ(rows[9].detail, std::nullopt) << "the tenth page has no key";
    for (const PaletteCommand& row : rows) EXPECT_FALSE(row.keepsOpen) << row.id;
}

TEST(PaletteCommands, DetailsAndTitlesFollowTheModel) {
    PaletteFixture f;
    // The flag true puts an item in the plan: the two empty npm items give "2 · 0 KB", and the
    // unselected download of 1.5 MB adds nothing to it.
    f.scanJunk({junkCategory("npm", CategoryGroup::ai, {junkItem("/h/a", 0, true), junkItem("/h/b", 0, true)}),
                junkCategory("dl", CategoryGroup::downloads, {junkItem("/h/d", 1'500'000, false)})});
    EXPECT_EQ(f.row("review").detail, "2 \u00B7 0 KB");
    const std::vector<PaletteCommand> rows = f.rows();
    // The two categories follow the 19 fixed rows, at 19 and 20. They were passed with npm first,
    // so dl in front shows that size decides and not the order of the scan.
    ASSERT_EQ(rows.size(), 21u) << "largest first";
    EXPECT_EQ(rows[19].id, "cat:dl");
    EXPECT_EQ(rows[19].detail, "1.5 MB");
    EXPECT_EQ(rows[20].id, "cat:npm");
    EXPECT_EQ(rows[20].title, "npm");
    EXPECT_EQ(rows[20].detail, "0 KB");
    EXPECT_EQ(rows[20].symbol, "folder");

    rows[20].run();
    EXPECT_EQ(f.model->page(), Page::developer) << "an AI category is shown on Developer";
    EXPECT_EQ(f.model->inspected(), Inspected::category("npm"));
    rows[19].run();
    EXPECT_EQ(f.model->page(), Page::system) << "downloads are shown on System junk";

    f.row("clear").run();
    EXPECT_EQ(f.row("review").detail, "Nothing selected");

    f.row("inspector").run();
    EXPECT_EQ(f.row("inspector").title, "Show inspector");

    f.row("security").run();
    EXPECT_EQ(f.model->page(), Page::security);
    // The check's report may come after run() has returned, and until there is one the row has no
    // detail, as the first test shows.
    ASSERT_TRUE(waitUntil([&] { return f.model->security().securityReport().has_value(); }));
    EXPECT_EQ(f.row("security").detail, "0 to review");

    f.row("trash").run();
    EXPECT_EQ(f.workspace.trashOpened, 1);
    // Even denied, there is no setting here that would turn file access on.
    f.probes.access = FullDiskAccessStatus::notGranted;
    f.model->refreshSystem();
    EXPECT_EQ(std::ranges::count(ids(f.rows()), "fda"), 0);

    // Starts from a page that neither row leads to, so both checks below see a real change.
    f.model->setPage(Page::overview);
    f.row("map:disk").run();
    EXPECT_EQ(f.model->page(), Page::storage);
    f.row("go:apps").run();
    EXPECT_EQ(f.model->page(), Page::apps);
}

TEST(PaletteCommands, DetailsNameTheMenuShortcutsAndStayOutOfMenus) {
    PaletteFixture f;
    QMenuBar bar;
    MenuBarBuilder menus(bar, f.table, nullptr);
    int withDetail = 0;
    for (const Command& command : f.table) {
        if (command.menu.empty()) {
            EXPECT_EQ(menus.action(command.id), nullptr) << command.id;
            continue;
        }
        if (!command.paletteDetail) continue;
        // Read before the plan is skipped, so that a missing review row still fails the test
        // through row().
        const std::optional<std::string> detail = f.row(command.paletteId).detail;
        if (command.paletteId == "review") continue;  // a count, not a key
        ASSERT_TRUE(detail) << command.id;
        // PortableText spells a key the same way on each platform, as in "Ctrl+1"; native text
        // would use the Mac's key symbols and not match the rows.
        EXPECT_EQ(*detail, command.shortcut.toString(QKeySequence::PortableText).toStdString()) << command.id;
        ++withDetail;
    }
    // Without this count the loop could skip every command and still pass. Nine pages, the scan
    // and the inspector make 11; the plan left the loop before being counted.
    EXPECT_EQ(withDetail, 11) << "the first nine pages, Scan again and the inspector";
    QStringList menuTitles;
    for (QAction* action : bar.actions()) menuTitles << action->text();
    EXPECT_EQ(menuTitles, (QStringList{"Kelvo", "Go", "Clean", "View"}));
}

}  // namespace
}  // namespace kelvo::app
