// The uninstaller's page and inspector: the derived texts and orders, the
// rows as the store fills, ticking leftovers into the plan, keeping a
// leftover out of an uninstall, and the badge.
#include <QAccessible>
#include <QComboBox>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/pages/uninstaller/register_uninstaller.h"
#include "KelvoMacApp/pages/uninstaller/uninstall_inspector.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_page.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_rows.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_texts.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/components/accessible_list_view.h"
#include "KelvoMacApp/shell/components/check_box.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/tests/uninstall_widget_fixture.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/recording_workspace.h"

namespace kelvo::app {
namespace {

using testing::drainEvents;
using testing::waitUntil;
using Clock = std::chrono::system_clock;

// The path is built from the name, so the size maps below must use keys such as /opt/A.app to
// match.
AppEntry entry(std::string name, std::optional<Clock::time_point> last = std::nullopt, bool estimated = false,
               std::optional<std::string> version = std::nullopt) {
    return {{"/opt/" + name + ".app", name, std::nullopt, std::move(version), std::nullopt}, last, estimated, std::nullopt};
}

std::vector<std::string> sortedNames(const std::vector<AppEntry>& entries, const Sizes& sizes, AppSort sort) {
    std::vector<std::string> result;
    // The sort gives positions into the entries and not a sorted copy, so the names are read
    // through them.
    for (std::size_t at : sortedAppPositions(entries, sizes, sort)) result.push_back(entries[at].app.name);
    return result;
}

TEST(UninstallerTexts, MetaDetailLastUseAndOrders) {
    EXPECT_EQ(uninstallerMeta({}, {}, {}, ScanState::idle()), "0 apps · 0 KB · 0 leftovers from removed apps (0 KB)");
    // While a scan runs, its text takes the place of all the counts.
    EXPECT_EQ(uninstallerMeta({}, {}, {}, ScanState::scanning("Looking at your apps…")), "Looking at your apps…");
    const std::vector<AppEntry> one = {entry("A")};
    const std::vector<Leftover> orphans = {{"/h/x", Leftover::Kind::caches, "x"}};
    // Sizes count in thousands, so 2,000,000 bytes read as 2 MB. The leftovers' total carries a ≤
    // sign and the apps' total does not.
    EXPECT_EQ(uninstallerMeta(one, orphans, {{"/opt/A.app", 2'000'000}, {"/h/x", 4096}}, ScanState::idle()),
              "1 app · 2 MB · 1 leftover from removed apps (≤4 KB)");

    EXPECT_EQ(appDetail({"/home/me/Applications/Foo.app", "Foo", {}, "2.1", {}}, "/home/me"),
              "Version 2.1 · In your home folder");
    EXPECT_EQ(appDetail({"/opt/Foo.app", "Foo", {}, "2.1", {}}, "/home/me"), "Version 2.1");
    // With no version and a place outside the home there is nothing to say, not even a separator.
    EXPECT_EQ(appDetail({"/opt/Foo.app", "Foo", {}, {}, {}}, "/home/me"), "");

    const auto now = Clock::time_point(std::chrono::seconds(1'800'000'000));
    // An estimated date reads "Used about" and a recorded one "Opened", so the text shows how sure
    // the date is.
    EXPECT_EQ(lastUseText(entry("A", now - std::chrono::hours(30), true), now), "Used about yesterday");
    EXPECT_EQ(lastUseText(entry("A", now, false), now), "Opened today");
    EXPECT_EQ(lastUseText(entry("A"), now), "Last use unknown");

    const std::vector<AppEntry> apps = {entry("beta", now), entry("Alpha"), entry("alpha", now - std::chrono::hours(1)),
                                        entry("Gamma", now, true)};
    const Sizes sizes = {{"/opt/Gamma.app", 10}, {"/opt/alpha.app", 10}, {"/opt/beta.app", 30}};
    // Beta leads with 30. The two apps of 10 bytes go by name, and Alpha, which has no size, comes
    // last.
    EXPECT_EQ(sortedNames(apps, sizes, AppSort::size), (std::vector<std::string>{"beta", "alpha", "Gamma", "Alpha"}));
    // The longest unused come first: Alpha without any date, then alpha from an hour ago, then
    // beta and Gamma, which share a time and go by name.
    EXPECT_EQ(sortedNames(apps, sizes, AppSort::lastOpened),
              (std::vector<std::string>{"Alpha", "alpha", "beta", "Gamma"}));
    EXPECT_EQ(sortedNames(apps, sizes, AppSort::name), (std::vector<std::string>{"Alpha", "alpha", "beta", "Gamma"}));
    // Names in order already, as the store lists them, keep their ties.
    EXPECT_EQ(sortedNames({entry("alpha"), entry("Alpha"), entry("beta")}, sizes, AppSort::name),
              (std::vector<std::string>{"alpha", "Alpha", "beta"}));
    EXPECT_EQ(largestAppSize(apps, sizes), 30u);

    const std::vector<Leftover> split = {{"/h/1", Leftover::Kind::support, "org.b.Tool"},
                                         {"/h/2", Leftover::Kind::support, "com.a.thing"},
                                         {"/h/3", Leftover::Kind::caches, "org.b.tool"},
                                         {"/h/4", Leftover::Kind::caches, "org.b.Tool"}};
    // Orphans are brought together by their identifier and not by kind, so /h/2 moves ahead of
    // /h/1. Within one identifier the given order holds: /h/1 stays before /h/4.
    const std::vector<Leftover> grouped = groupedOrphans(split);
    ASSERT_EQ(grouped.size(), 4u);
    EXPECT_EQ(grouped[0].path, "/h/2");
    // The two runs that differ in letter case stay apart, each whole.
    EXPECT_TRUE((grouped[1].path == "/h/1" && grouped[2].path == "/h/4" && grouped[3].path == "/h/3") ||
                (grouped[1].path == "/h/3" && grouped[2].path == "/h/1" && grouped[3].path == "/h/4"));
}

TEST(UninstallerRows, RowsFollowTheirPathsByMovesAndKeepTheirIndexesNeverAReset) {
    AppRows rows(nullptr);
    auto row = [](std::string path, QString size) { return AppRow{.path = std::move(path), .name = "n", .detail = {}, .lastUse = {}, .size = size}; };
    rows.show({row("/a", "1 KB"), row("/b", "2 KB"), row("/c", "3 KB")});
    // The spies are attached after the first fill, so only later changes count.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy moves(&rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    // A persistent index follows its row through moves but is lost in a reset, which is why the
    // rows must be moved one by one. A selection or focus in a view depends on the same thing.
    const QPersistentModelIndex b = rows.index(1);

    // Reordered, and /a's size changed on the way.
    rows.show({row("/c", "3 KB"), row("/a", "9 KB"), row("/b", "2 KB")});
    EXPECT_EQ(resets.count(), 0);
    // From a, b, c to c, a, b takes a single move, which pushes /b from row 1 to row 2.
    EXPECT_EQ(moves.count(), 1) << "/c moves to the top; the others follow";
    EXPECT_EQ(b.row(), 2);
    // Only /a has new contents, so only its row is announced, at the new position 1.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(rows.row(1).size, "9 KB");

    // Another set of paths, or one path twice: rows come and go, still no reset.
    QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&rows, &QAbstractItemModel::rowsRemoved);
    // The steps build on each other. From c, a, b to c, a, d one row goes and one comes; then to
    // c, c, a the /d row goes and a second /c comes. A repeated path needs a row of its own, so
    // paths cannot be treated as unique keys.
    for (const std::vector<AppRow>& other : {std::vector<AppRow>{row("/c", ""), row("/a", ""), row("/d", "")},
                                             std::vector<AppRow>{row("/c", ""), row("/c", ""), row("/a", "")}}) {
        rows.show(other);
        ASSERT_EQ(rows.rowCount(), 3);
        for (int at = 0; at < 3; ++at) EXPECT_EQ(rows.row(at).path, other[std::size_t(at)].path);
    }
    EXPECT_EQ(inserts.count(), 2) << "/d, then the second /c";
    EXPECT_EQ(removals.count(), 2) << "/b, then /d";
    EXPECT_EQ(resets.count(), 0);
}

TEST(UninstallerPage, LoadsOnFirstShowListsBySizeSwitchesOrderAndTicksLeftoversIntoThePlan) {
    testing::UninstallWidgetFixture f;
    const std::string small = f.makeBundle("Small", "com.example.small", "1.0");
    const std::string large = f.makeBundle("Large", "com.example.large");
    const std::string orphan = f.make(".local/share/net.oldvendor.departed/");
    f.engine->sizes = {{small, 1000}, {large, 5000}};
    AppContext& context = f.build();
    UninstallerPage page(context);
    // Making the page starts no load, so the header shows the idle text until the page is shown.
    EXPECT_EQ(page.header()->meta(), "0 apps · 0 KB · 0 leftovers from removed apps (0 KB)");
    page.resize(900, 600);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return f.model->uninstall().appsState().isDone(); }));
    drainEvents();

    ASSERT_EQ(page.appRows().rowCount(), 2);
    EXPECT_EQ(page.appRows().row(0).name, "Large");
    EXPECT_EQ(page.appRows().row(1).detail, "Version 1.0 · In your home folder");
    EXPECT_EQ(page.appRows().row(1).lastUse, "Last use unknown");
    const QModelIndex first = page.appRows().index(0);
    // A screen reader gets the row as one sentence. Large has no version, so its detail begins
    // with the place, and 5000 bytes read as 5 KB.
    EXPECT_EQ(first.data(Qt::AccessibleTextRole).toString(), "Large, In your home folder, Last use unknown, 5 KB");
    page.setSort(AppSort::name);
    drainEvents();
    EXPECT_EQ(page.appRows().row(0).name, "Large");
    EXPECT_EQ(page.appRows().row(1).name, "Small");
    // Under the name order row 1 is Small, so the click must inspect that app's path.
    page.clickApp(page.appRows().index(1));
    drainEvents();
    EXPECT_EQ(f.model->inspected(), Inspected{Inspected::App{small}});
    EXPECT_TRUE(page.appRows().row(1).inspected);
    EXPECT_TRUE(f.registry.badge(Page::apps));
    // The badge counts the two installed apps; the one orphan is not added.
    EXPECT_EQ((*f.registry.badge(Page::apps))(*f.model), "2");

    page.setTab(1);
    drainEvents();
    // The order applies to the apps alone, so its picker goes away on the leftovers tab. Asking
    // relative to the page tells a hidden picker from a window that is not on screen.
    EXPECT_FALSE(page.sortPicker()->isVisibleTo(&page));
    ASSERT_EQ(page.orphanRows().rowCount(), 1);
    const QModelIndex row = page.orphanRows().index(0);
    EXPECT_TRUE(row.flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(row.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The unreadable orphan measured 0: ticked as a plan entry of 0 bytes.
    page.clickOrphan(row, page.orphansList()->visualRect(row).topLeft() + QPoint(26, 20));
    drainEvents();
    ASSERT_TRUE(f.model->basket().contains(orphan));
    EXPECT_EQ(f.model->basket().selection().at(orphan), (client::PlanEntry{orphan, 0, std::string("orphan")}));
    // The tick is read from the model again after draining, because it follows the plan and is not
    // kept by the click itself.
    EXPECT_EQ(page.orphanRows().index(0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Clearing the plan unticks it; a click beside the box does nothing.
    f.model->basket().clear();
    drainEvents();
    EXPECT_EQ(page.orphanRows().index(0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    page.clickOrphan(row, page.orphansList()->visualRect(row).center());
    drainEvents();
    EXPECT_FALSE(f.model->basket().contains(orphan));

    // The screen reader sees a checkable item named from the roles.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page.orphansList());
    ASSERT_TRUE(list);
    QAccessibleInterface* item = nullptr;
    // A list can have other accessible children besides its rows, so the role decides which one is
    // taken.
    for (int at = 0; at < list->childCount(); ++at)
        if (list->child(at) && list->child(at)->role() == QAccessible::ListItem) item = list->child(at);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->state().checkable);
    // The name starts with the identifier, the kind and the folder, with the home shortened to a
    // tilde.
    EXPECT_TRUE(item->text(QAccessible::Name).startsWith("net.oldvendor.departed, Application data · ~/.local/share"));
}

TEST(UninstallerPage, TheNameOrderFollowsNewNamesAndSortSwitchesAfterSizesKeepTheOrderRules) {
    testing::UninstallWidgetFixture f;
    const std::string beta = f.makeBundle("beta", "com.example.beta");
    const std::string alpha = f.makeBundle("Alpha", "com.example.alpha");
    const std::string gone = f.makeBundle("Gamma", "com.example.gamma");
    f.engine->sizes = {{beta, 3000}, {alpha, 1000}};
    AppContext& context = f.build();
    UninstallerPage page(context);
    page.resize(900, 600);
    // Chosen before the first show, so the load has to deliver into the name order straight away.
    page.setSort(AppSort::name);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return f.model->uninstall().appsState().isDone(); }));
    drainEvents();
    // Reads the names from the rows as shown, which tests the order on the page and not the one in
    // the store.
    auto shownNames = [&] {
        std::vector<QString> names;
        for (const AppRow& row : page.appRows().rows()) names.push_back(row.name);
        return names;
    };
    EXPECT_EQ(shownNames(), (std::vector<QString>{"Alpha", "beta", "Gamma"}));
    // Size, then name again: the unsized app last under size.
    page.setSort(AppSort::size);
    drainEvents();
    // Here size and name disagree: beta with 3000 comes before Alpha with 1000, and Gamma could
    // not be measured.
    EXPECT_EQ(shownNames(), (std::vector<QString>{"beta", "Alpha", "Gamma"}));
    page.setSort(AppSort::name);
    drainEvents();
    EXPECT_EQ(shownNames(), (std::vector<QString>{"Alpha", "beta", "Gamma"}));

    // As many apps, other names: the name order is worked out again.
    std::filesystem::remove_all(gone);
    f.makeBundle("Aardvark", "com.example.aardvark");
    page.refreshList();
    ASSERT_TRUE(waitUntil([&] { return f.model->uninstall().appsState().isDone(); }));
    drainEvents();
    // Aardvark takes first place although the app it replaces stood last.
    EXPECT_EQ(shownNames(), (std::vector<QString>{"Aardvark", "Alpha", "beta"}));
}

TEST(UninstallerPage, ALoadThatFoundNothingLeavesTheAppsTabBlankAndLoadsAgainOnTheNextVisit) {
    testing::UninstallWidgetFixture f;
    AppContext& context = f.build();
    {
        // The block ends the first page's life before the next one is made, as when a person
        // leaves the page and returns. The model and its store live on between the two.
        UninstallerPage page(context);
        page.show();
        ASSERT_TRUE(waitUntil([&] { return f.model->uninstall().appsState().isDone(); }));
        drainEvents();
        EXPECT_EQ(page.appRows().rowCount(), 0);
        EXPECT_TRUE(page.header()->meta().startsWith("0 apps"));
        // Visiting the other tab with no rows at all must also work.
        page.setTab(1);
        drainEvents();
    }
    f.makeBundle("Later", "com.example.later");
    UninstallerPage again(context);
    // The finished load had found nothing, so showing a new page starts another. No refresh is
    // asked for here.
    again.show();
    ASSERT_TRUE(waitUntil([&] { return f.model->uninstall().installedApps().size() == 1; }));
}

TEST(UninstallInspector, ShowsWhatGoesAlongKeepsUncheckedLeftoversAndGivesWayWhenTheAppIsGone) {
    testing::UninstallWidgetFixture f;
    const std::string bundle = f.makeBundle("Foo", "com.example.foo", "2.1");
    const std::string data = f.make(".local/share/com.example.foo/");
    const std::string cache = f.make(".cache/com.example.foo/");
    const std::string bare = f.makeBundle("Bare", "com.example.bare");
    f.engine->sizes = {{bundle, 12'000'000}, {data, 2'000'000}, {cache, 1'000'000}};
    AppContext& context = f.build();
    f.loadAndWait();
    // Inspected before the inspector is built, so it has to take up the current choice when it is
    // made and not only later changes.
    f.model->inspect(Inspected{Inspected::App{bundle}});
    UninstallInspector inspector(context);
    inspector.resize(320, 800);
    inspector.show();
    // Leftovers are looked up and measured after the app is shown, so the totals can be checked
    // only once this size is in.
    ASSERT_TRUE(waitUntil([&] { return f.model->uninstall().size(cache).has_value(); }));
    drainEvents();

    auto texts = [&] {
        QStringList all;
        for (auto* label : inspector.findChildren<QLabel*>()) all << label->text();
        return all;
    };
    // The data that may be the person's own starts unticked and out of the total.
    auto dataBox = [&] {
        // Looked up afresh at each use, because a change may rebuild the rows and leave an older
        // pointer dangling. The name with the added warning tells this box from the one for
        // caches.
        for (CheckBox* box : testing::descendants<CheckBox>(inspector))
            if (box->accessibleName() == QString::fromUtf8("Application data · may hold your data")) return box;
        // The cast gives both returns of the lambda the same type, which its deduced return type
        // needs.
        return static_cast<CheckBox*>(nullptr);
    };
    ASSERT_TRUE(dataBox());
    EXPECT_EQ(dataBox()->state(), CheckState::off);
    // The app's 12 MB and the caches' 1 MB; the unticked 2 MB of data is left out.
    EXPECT_TRUE(texts().contains(QString::fromUtf8("≤13 MB")));
    dataBox()->click();
    drainEvents();
    ASSERT_TRUE(dataBox());
    EXPECT_EQ(dataBox()->state(), CheckState::on);
    // Ticking the data adds its 2 MB. The line with the app's size counts both leftovers whether
    // they are ticked or not.
    EXPECT_TRUE(texts().contains(QString::fromUtf8("≤15 MB")));
    EXPECT_TRUE(texts().contains(QString::fromUtf8("App 12 MB · 2 leftovers")));
    EXPECT_TRUE(texts().contains(QString::fromUtf8("Application data · may hold your data")));
    EXPECT_TRUE(texts().contains("Caches"));
    auto boxes = testing::descendants<CheckBox>(inspector);
    ASSERT_EQ(boxes.size(), 2u);
    // The order of the two boxes is not taken for granted, so the name picks the right one.
    CheckBox* caches = boxes[0]->accessibleName() == "Caches" ? boxes[0] : boxes[1];
    caches->click();
    drainEvents();
    // Unticking is stored as keeping the path, in the same set the uninstall plan goes by. The
    // total falls by 1 MB to 14.
    EXPECT_TRUE(f.model->uninstall().keptLeftovers().contains(cache));
    EXPECT_TRUE(texts().contains(QString::fromUtf8("≤14 MB")));
    EXPECT_TRUE(texts().contains(QString::fromUtf8("App 12 MB · 2 leftovers")));

    f.model->inspect(Inspected{Inspected::App{bare}});
    // This app has no leftovers and so no size to wait for. Its entry in the cache, though empty,
    // shows that the look-up is done.
    ASSERT_TRUE(waitUntil([&] { return f.model->uninstall().leftoverCache().contains(bare); }));
    drainEvents();
    EXPECT_TRUE(texts().contains("Nothing else found in your app data."));

    // The notice alone makes the app count as gone; no run takes place. The inspector must then
    // drop its texts and its buttons.
    f.model->pathNotices().tell(PathNotice::moved({bare}));
    drainEvents();
    EXPECT_FALSE(texts().contains("Nothing else found in your app data."));
    EXPECT_TRUE(testing::descendants<StyledButton>(inspector).empty());
}

// While a running app is asked to quit, its inspector says so and its
// "Uninstall…" waits; an app that won't quit says it in its own alert.
TEST(UninstallInspector, TheQuitWaitShowsProgressAndHoldsUninstall) {
    testing::UninstallWidgetFixture f;
    const std::string bundle = f.makeBundle("Foo", "com.example.foo", "2.1");
    f.engine->sizes = {{bundle, 12'000'000}};
    AppContext& context = f.build();
    f.loadAndWait();
    // This process ignores the request to quit, which keeps the wait going until the store gives
    // up.
    auto process = f.running.start(bundle, true);
    f.model->inspect(Inspected{Inspected::App{bundle}});
    UninstallInspector inspector(context);
    inspector.resize(320, 800);
    inspector.show();
    drainEvents();
    auto uninstallButton = [&] {
        for (StyledButton* button : testing::descendants<StyledButton>(inspector))
            if (button->text() == QString::fromUtf8("Uninstall…")) return button;
        return static_cast<StyledButton*>(nullptr);
    };
    auto waiting = [&] {
        for (auto* label : inspector.findChildren<QLabel*>())
            if (label->text() == QString::fromUtf8("Waiting for Foo to quit…") && label->isVisibleTo(&inspector)) return true;
        return false;
    };
    ASSERT_TRUE(uninstallButton());
    EXPECT_TRUE(uninstallButton()->isEnabled());
    EXPECT_FALSE(waiting());

    uninstallButton()->click();
    ASSERT_TRUE(waitUntil([&] { return f.alerts.isAsking(); }));
    f.alerts.press("Quit Foo");
    // A pending timer means the store is in its first pause. Nothing fires it yet, so the waiting
    // state holds still for the checks.
    ASSERT_TRUE(waitUntil([&] { return !f.timers.pending.empty(); }));
    drainEvents();
    EXPECT_TRUE(waiting());
    ASSERT_TRUE(uninstallButton());
    EXPECT_FALSE(uninstallButton()->isEnabled());

    // Fires one pause after another until the alert appears. With no timer left the loop ends,
    // also when the wait itself runs out.
    while (waitUntil([&] { return !f.timers.pending.empty() || f.alerts.shown > 0; }) && !f.timers.pending.empty())
        f.timers.fireAll();
    drainEvents();
    EXPECT_FALSE(waiting());
    ASSERT_TRUE(uninstallButton());
    // Giving up must free the button again, or a second try would not be possible.
    EXPECT_TRUE(uninstallButton()->isEnabled());
    EXPECT_EQ(f.alerts.title, "Foo didn't quit");
    // The failure has an alert title of its own, so the person is not shown the general one.
    EXPECT_NE(f.alerts.title, "Something went wrong");
}

// The keys of the junk lists: ↓ inspects the next app, Return shows the
// inspector; on Leftovers ↓ moves the ringed row and Space ticks it.
TEST(UninstallerKeys, TheArrowsInspectAppsAndSpaceTicksLeftovers) {
    testing::UninstallWidgetFixture f;
    const std::string small = f.makeBundle("Small", "com.example.small");
    const std::string large = f.makeBundle("Large", "com.example.large");
    const std::string first = f.make(".local/share/net.oldvendor.departed/");
    const std::string second = f.make(".local/share/net.oldvendor.gone/");
    f.engine->sizes = {{small, 1000}, {large, 5000}};
    UninstallerPage page(f.build());
    page.resize(900, 600);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return f.model->uninstall().appsState().isDone(); }));
    drainEvents();
    // Closes the inspector if it is open, so that Return has something to change.
    if (f.model->showInspector()) f.model->toggleInspector();
    // A click sets where the arrow keys start. The list is sorted by size, so row 0 is Large and
    // the row below it Small.
    page.clickApp(page.appRows().index(0));
    EXPECT_EQ(f.model->inspected(), Inspected{Inspected::App{large}});
    QTest::keyClick(page.appsList(), Qt::Key_Down);
    EXPECT_EQ(f.model->inspected(), Inspected{Inspected::App{small}}) << "the keys go on from the clicked row";
    QTest::keyClick(page.appsList(), Qt::Key_Up);
    EXPECT_EQ(f.model->inspected(), Inspected{Inspected::App{large}});
    QTest::keyClick(page.appsList(), Qt::Key_Return);
    EXPECT_TRUE(f.model->showInspector()) << "Return opens the inspector";

    page.setTab(1);
    drainEvents();
    ASSERT_EQ(page.orphanRows().rowCount(), 2);
    page.orphansList()->setFocus();
    // End goes to the last row without relying on which of the two orphans that is; the path is
    // read from the row itself.
    QTest::keyClick(page.orphansList(), Qt::Key_End);
    QTest::keyClick(page.orphansList(), Qt::Key_Space);
    drainEvents();
    const std::string& last = page.orphanRows().row(1).path;
    EXPECT_TRUE(f.model->basket().contains(last));
    // Space must tick only the ringed row and leave the other out of the plan.
    EXPECT_EQ(f.model->basket().selection().size(), 1u);
    QTest::keyClick(page.orphansList(), Qt::Key_Space);
    drainEvents();
    EXPECT_FALSE(f.model->basket().contains(last)) << "Space again takes it out";
}

// The sort box reads as "Sort" with its choice as its value; each leftover
// row holds a check box a screen reader can press.
TEST(UninstallerAccessibility, TheSortBoxIsNamedSortAndLeftoversReadAsCheckBoxes) {
    testing::UninstallWidgetFixture f;
    const std::string orphan = f.make(".local/share/net.oldvendor.departed/");
    UninstallerPage page(f.build());
    page.resize(900, 600);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return f.model->uninstall().appsState().isDone(); }));
    drainEvents();
    QAccessibleInterface* sort = QAccessible::queryAccessibleInterface(page.sortPicker());
    EXPECT_EQ(sort->role(), QAccessible::ComboBox);
    EXPECT_EQ(sort->text(QAccessible::Name), "Sort");
    EXPECT_EQ(sort->text(QAccessible::Value), "Size");
    page.setSort(AppSort::name);
    // The value follows the choice at once, with no events drained in between.
    EXPECT_EQ(sort->text(QAccessible::Value), "Name");

    page.setTab(1);
    drainEvents();
    auto* list = static_cast<AccessibleListView*>(page.orphansList());
    // The row's first accessible child is its check box. It is not a widget, so it is reached
    // through the list.
    QAccessibleInterface* box = list->rowAccessible(0)->child(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_FALSE(box->state().checked);
    // Presses the box as a screen reader would, without a mouse position. It must end in the same
    // plan as a click.
    box->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    drainEvents();
    EXPECT_TRUE(f.model->basket().contains(orphan));
    // The same object is asked again, so its state has to be read from the current row and not
    // kept from when it was made.
    EXPECT_TRUE(box->state().checked);
}

}  // namespace
}  // namespace kelvo::app
