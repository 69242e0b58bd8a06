// The Overview page: meta line, category rows and their texts, the Full Disk
// Access notice, where a row leads, and the disk legend in a small window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

#include "KelvoMacApp/pages/overview/category_row.h"
#include "KelvoMacApp/pages/overview/disk_bar.h"
#include "KelvoMacApp/pages/overview/explore_row.h"
#include "KelvoMacApp/pages/overview/overview_page.h"
#include "KelvoMacApp/pages/overview/overview_texts.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/fake_map_engine.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using client::CategoryAction;
using client::CategoryGroup;
using testing::junkCategory;
using testing::junkItem;

constexpr std::uint64_t GB = 1'000'000'000;

TEST(OverviewTexts, MetaJoinsWhatIsKnown) {
    testing::WidgetFixture f;
    f.probes.disk = DiskInfo{500 * GB, 120 * GB, 120 * GB, {}};
    f.probes.snapshots = 2;
    f.engine->junk.categories = {junkCategory("user_caches", CategoryGroup::system, {junkItem("/h/c", 3 * GB, true)})};
    auto model = f.make();
    // Nothing has been read yet, so the line is empty and shows no zeros.
    EXPECT_EQ(overviewMeta(*model), "");
    model->refreshSystem();
    EXPECT_EQ(overviewMeta(*model), "120 GB free of 500 GB");
    model->cleanup().scanCleanup();
    // Checked before the event loop turns, so the scan state has to change within scanCleanup()
    // itself.
    EXPECT_EQ(overviewMeta(*model), "120 GB free of 500 GB · Looking for junk…");
    // The scan and the snapshot count arrive independently, so waiting for one alone could compare
    // the line before the other part is there.
    ASSERT_TRUE(testing::waitUntil([&] {
        return model->cleanup().cleanupState().isDone() && model->disk() && model->disk()->localSnapshots;
    }));
    EXPECT_EQ(overviewMeta(*model), "120 GB free of 500 GB · ≤3 GB can be cleaned · 2 local snapshots");
}

TEST(OverviewTexts, SymbolsDetailsAndDestinations) {
    EXPECT_EQ(categorySymbol("xcode_archives"), "hammer");
    EXPECT_EQ(categorySymbol("simulator_caches"), "hammer");
    // An id that isn't in the table gets the folder symbol, so a category added by the engine
    // still has a picture.
    EXPECT_EQ(categorySymbol("brand_new"), "folder");
    EXPECT_EQ(categoryDetail(junkCategory("a", CategoryGroup::system, {junkItem("/x", 1, false)}, CategoryAction::adviceOnly)),
              "Advice only · 1 item");
    std::vector<client::JunkItem> twelve;
    for (int index = 0; index < 12; ++index) twelve.push_back(junkItem("/i" + std::to_string(index), 1, false));
    EXPECT_EQ(categoryDetail(junkCategory("b", CategoryGroup::system, twelve)), "12 items");
    EXPECT_EQ(pageForGroup(CategoryGroup::ai), Page::developer);
    EXPECT_EQ(pageForGroup(CategoryGroup::downloads), Page::system);
    // With no skipped locations the text is a general one about what Kelvo skips; with some, it
    // says "skipped" and returns them apart from the words around them.
    EXPECT_EQ(fullDiskAccessDetail({}).before.substr(0, 19), "Kelvo skips Desktop");
    NoticeDetail two = fullDiskAccessDetail({"Mail", "Safari"});
    EXPECT_EQ(two.before, "Kelvo skipped ");
    EXPECT_EQ(two.locations.size(), 2u);
}

TEST(OverviewTexts, HistoryAndMapDetails) {
    testing::WidgetFixture f;
    // Kept under its own type so the test can script history and map results later, and put in
    // place before make() so that the model opens this engine.
    auto mapEngine = std::make_shared<testing::FakeMapEngine>();
    f.engine = mapEngine;
    auto model = f.make();
    EXPECT_EQ(historyDetail(*model), "Everything Kelvo moves to the Trash can be put back");
    mapEngine->batches = {client::HistoryBatch{"b", 1, "app", 1, {}, {}, {}, 0}};
    model->runner().loadHistory();
    ASSERT_TRUE(testing::waitUntil([&] { return !model->runner().history().empty(); }));
    EXPECT_EQ(historyDetail(*model), "1 cleanup in the last 30 days");
    // The walk is rooted at the home folder, which the detail shortens to "~". 1,500,000,000 bytes
    // read as 1.5 GB, and the file count gets a thousands separator.
    mapEngine->walk = testing::mapSummary(model->home(), 1500 * 1000 * 1000, 1204);
    model->storageMap().scanMap();
    ASSERT_TRUE(testing::waitUntil([&] { return model->storageMap().mapState().isDone(); }));
    MapDetail map = mapDetail(*model);
    EXPECT_EQ(map.path, "~");
    EXPECT_EQ(map.rest, " · ≤1.5 GB · 1,204 files");
}

TEST(OverviewPage, ListsCategoriesLargestFirstAndLeadsToTheirPage) {
    testing::WidgetFixture f;
    // Given smallest first, so the expected order can't come from the engine's own.
    f.engine->junk.categories = {
        junkCategory("ai_models", CategoryGroup::ai, {junkItem("/h/m", 2 * GB, false)}),
        junkCategory("installers", CategoryGroup::downloads, {junkItem("/h/i", 5 * GB, true)}),
    };
    AppContext& context = f.build();
    f.model->refreshSystem();
    OverviewPage page(context);
    page.resize(900, 700);
    page.show();
    f.model->cleanup().scanCleanup();
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->cleanup().cleanupState().isDone(); }));
    // Observers refresh on a later turn of the event loop, so the rows may not exist yet when the
    // state is done.
    testing::drainEvents();

    auto rows = testing::descendants<CategoryRow>(page);
    ASSERT_EQ(rows.size(), 2);
    // Child widgets come in the order they were made, which need not be the order on screen, so
    // they are sorted by position.
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    EXPECT_EQ(rows[0]->category().id, "installers");
    // Both items count towards the total, 2 + 5 = 7 GB, whatever their last argument says.
    EXPECT_EQ(testing::descendant<PageHeader>(page)->meta(), "200 GB free of 500 GB · ≤7 GB can be cleaned");
    // rows[1] is the smaller AI category: the click has to switch the page and also select that
    // category for the inspector.
    rows[1]->click();
    EXPECT_EQ(f.model->page(), Page::developer);
    EXPECT_EQ(f.model->inspected(), Inspected::category("ai_models"));
}

// In the smallest usual window the legend's four entries and the percentage
// once ran into each other: "55% used" over "Free …".
TEST(OverviewPage, DiskLegendPartsStayApartInASmallWindow) {
    testing::WidgetFixture f;
    // The two free figures differ on purpose: 225 GB free gives 275 of 500, the 55% expected
    // below, while 240 GB would give 52%.
    f.probes.disk = DiskInfo{500 * GB, 225 * GB, 240 * GB, {}};
    f.engine->junk.categories = {junkCategory("installers", CategoryGroup::downloads, {junkItem("/h/i", 12 * GB, true)})};
    AppContext& context = f.build();
    f.model->refreshSystem();
    RootWindow window(context);
    window.resize(1000, 650);
    window.show();
    f.model->cleanup().scanCleanup();
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->cleanup().cleanupState().isDone(); }));
    testing::drainEvents();

    DiskBar* bar = nullptr;
    // The whole window is searched, so a bar that isn't showing has to be passed over: its
    // geometry would say nothing about the layout.
    for (DiskBar* candidate : testing::descendants<DiskBar>(window))
        if (candidate->isVisible()) bar = candidate;
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->legend().size(), 4) << bar->legend().join(" | ").toStdString();
    EXPECT_EQ(bar->accessibleValue(), "55% used");
    LegendPlaces places = bar->legendPlaces();
    // The percentage joins the four entries, so it is checked for overlaps like they are: five
    // parts, each inside the bar and each pair tested once.
    std::vector<QRectF> parts = places.entries;
    parts.push_back(places.percent);
    for (std::size_t a = 0; a < parts.size(); ++a) {
        EXPECT_TRUE(QRectF(bar->rect()).contains(parts[a])) << "part " << a << " inside the bar of " << bar->width();
        for (std::size_t b = a + 1; b < parts.size(); ++b)
            EXPECT_FALSE(parts[a].intersects(parts[b])) << "parts " << a << " and " << b << " at " << bar->width();
    }
}

// An agent's status call reads the disk again and logs a line: the page keeps
// its blocks while what they show stays, and follows what changed.
TEST(OverviewPage, KeepsItsBlocksThroughAStatusReadAndFollowsRealChanges) {
    testing::WidgetFixture f;
    f.engine->junk.categories = {junkCategory("installers", CategoryGroup::downloads, {junkItem("/h/i", 5 * GB, true)})};
    AppContext& context = f.build();
    f.model->refreshSystem();
    OverviewPage page(context);
    page.resize(900, 700);
    page.show();
    f.model->cleanup().scanCleanup();
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->cleanup().cleanupState().isDone(); }));
    testing::drainEvents();
    auto* header = testing::descendant<PageHeader>(page);
    ASSERT_EQ(testing::descendants<CategoryRow>(page).size(), 1u);
    // A QPointer turns null when its widget is deleted, which lets the test tell a block that was
    // kept from one made again with the same content.
    QPointer<CategoryRow> row = testing::descendants<CategoryRow>(page)[0];
    QPointer<ExploreRow> explore = testing::descendants<ExploreRow>(page)[0];
    DiskBar* bar = testing::descendant<DiskBar>(page);
    ASSERT_TRUE(bar && bar->isVisible());

    // 4096 bytes vanish when the figures are rounded to whole GB, so the disk data changes while
    // the texts stay the same.
    f.probes.disk->available -= 4096;
    f.probes.disk->availableForImportant -= 4096;
    f.model->refreshSystem();
    f.model->runner().logAgent("bench", "Read status", "");
    testing::drainEvents();
    EXPECT_TRUE(row && explore) << "nothing shown changed";
    EXPECT_EQ(header->meta(), "200 GB free of 500 GB · ≤5 GB can be cleaned");

    // Now the rounded figure does change, and the header and bar must follow without the rows
    // being rebuilt.
    f.probes.disk->available = 150 * GB;
    f.probes.disk->availableForImportant = 150 * GB;
    f.model->refreshSystem();
    testing::drainEvents();
    EXPECT_TRUE(row && explore) << "the disk's figures live in the header and the bar";
    EXPECT_EQ(header->meta(), "150 GB free of 500 GB · ≤5 GB can be cleaned");
    EXPECT_EQ(bar->legend().back(), "Free 150 GB");
    // The same widget as before: the bar took on the new figures in place.
    EXPECT_EQ(bar, testing::descendant<DiskBar>(page));

    // Clearing the basket changes the selected amount, so the junk block alone is rebuilt and the
    // explore block has to survive.
    f.model->basket().clear();
    testing::drainEvents();
    EXPECT_FALSE(row) << "the selected amount is in the junk block, made again";
    EXPECT_TRUE(explore);
    EXPECT_EQ(testing::descendants<CategoryRow>(page).size(), 1u);

    f.probes.access = FullDiskAccessStatus::notGranted;
    f.model->refreshSystem();
    testing::drainEvents();
    bool notice = false;
    for (auto* label : page.findChildren<QLabel*>())
        notice = notice || (label->isVisible() && label->text() == "File access is off");
    EXPECT_TRUE(notice);
    auto rows = testing::descendants<CategoryRow>(page);
    ASSERT_EQ(rows.size(), 1u);
    // Both positions are mapped to the page because y() is relative to each widget's own parent.
    // The new notice must not push the rebuilt rows above the bar.
    EXPECT_GT(rows[0]->mapTo(&page, QPoint()).y(), bar->mapTo(&page, QPoint()).y()) << "the blocks keep their order";
}

TEST(OverviewPage, NoticeShowsWhileAccessIsOffAndRowsShowNamesAsPlainText) {
    testing::WidgetFixture f;
    f.probes.access = FullDiskAccessStatus::notGranted;
    f.engine->junk.categories = {junkCategory("odd", CategoryGroup::system, {junkItem("/h/<b>x</b>", 1, true)})};
    // The name looks like markup, so a widget that read it as rich text would show a bold x and
    // not the name itself.
    f.engine->junk.categories[0].name = "<b>x</b>";
    AppContext& context = f.build();
    f.model->refreshSystem();
    OverviewPage page(context);
    page.show();
    auto hasText = [&](const QString& text) {
        // Hidden labels are skipped, so a notice that is kept but hidden counts as gone.
        for (auto* label : page.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text) return true;
        return false;
    };
    EXPECT_TRUE(hasText("File access is off"));
    QStringList buttons;
    for (auto* button : page.findChildren<QAbstractButton*>())
        if (button->isVisible()) buttons << button->text();
    EXPECT_TRUE(buttons.contains("Check again"));
    EXPECT_FALSE(buttons.contains("Open Settings")) << "no setting here grants file access";
    f.model->cleanup().scanCleanup();
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->cleanup().cleanupState().isDone(); }));
    testing::drainEvents();
    auto rows = testing::descendants<CategoryRow>(page);
    ASSERT_EQ(rows.size(), 1);
    // The row must hand the name back unchanged, tags included.
    EXPECT_EQ(rows[0]->text(), "<b>x</b>");

    // Access can be granted while the page is open: reading the system state again must take the
    // notice away without building a new page.
    f.probes.access = FullDiskAccessStatus::granted;
    f.model->refreshSystem();
    testing::drainEvents();
    EXPECT_FALSE(hasText("File access is off"));
}

}  // namespace
}  // namespace kelvo::app
