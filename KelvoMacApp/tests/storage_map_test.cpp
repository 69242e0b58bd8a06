// The storage map: the treemap's layout, drawing and pointer handling, the
// map rows, the page's texts and states.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "KelvoMacApp/pages/storage/node_inspector.h"
#include "KelvoMacApp/pages/large_files/large_files_page.h"
#include "KelvoMacApp/pages/storage/file_chooser.h"
#include "KelvoMacApp/pages/storage/map_layout.h"
#include "KelvoMacApp/pages/storage/map_row.h"
#include "KelvoMacApp/pages/storage/map_row_list.h"
#include "KelvoMacApp/pages/storage/storage_page.h"
#include "KelvoMacApp/pages/storage/storage_texts.h"
#include "KelvoMacApp/pages/storage/treemap_view.h"
#include "KelvoMacApp/shell/components/check_box.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/fake_map_engine.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {
namespace {

using client::MapNode;
using client::MapNodeKind;
using testing::mapNode;

// The weights laid out, in layout order; 0 stands for "Smaller files".
std::vector<std::uint64_t> order(const std::vector<MapLayoutEntry>& entries) {
    std::vector<std::uint64_t> weights;
    for (const auto& entry : entries) weights.push_back(entry.node ? entry.node->bytes : 0);
    return weights;
}

TEST(MapLayout, PlacesTheRemainderAmongTheChildrenByWeight) {
    struct Case {
        const char* name;
        std::uint64_t folder;
        std::vector<std::uint64_t> children;
        std::vector<std::uint64_t> expected;  // 0 is the remainder
    };
    const Case cases[] = {
        {"by weight between children", 100, {40, 30, 10}, {40, 30, 0, 10}},  // remainder 20
        {"larger than all goes first", 100, {10, 5}, {0, 10, 5}},
        {"equal to the smallest goes last", 30, {20, 5}, {20, 5, 0}},
        {"none when sizes add up", 50, {30, 20}, {30, 20}},
        {"none when they exceed", 40, {30, 20}, {30, 20}},
        {"zero children fill one block", 100, {0, 0}, {0}},
        {"nothing at all", 0, {0}, {}},
    };
    for (const auto& c : cases) {
        std::vector<MapNode> children;
        for (std::uint32_t i = 0; i < c.children.size(); ++i)
            children.push_back(mapNode(i + 1, 0, "/r/c" + std::to_string(i), c.children[i]));
        auto folder = mapNode(0, std::nullopt, "/r", c.folder, MapNodeKind::folder, std::uint32_t(children.size()));
        auto entries = mapLayout(children, folder, QRectF(0, 0, 400, 300));
        EXPECT_EQ(order(entries), c.expected) << c.name;
        if (c.expected == std::vector<std::uint64_t>{0}) {
            EXPECT_EQ(entries[0].rect, QRectF(0, 0, 400, 300)) << c.name;
        }
    }
    // A remainder of 10 placed after the equal child of 10 shows as (30, 10, 0, ...).
    std::vector<MapNode> children = {mapNode(1, 0, "/r/a", 30), mapNode(2, 0, "/r/b", 10)};
    auto entries = mapLayout(children, mapNode(0, std::nullopt, "/r", 50), QRectF(0, 0, 400, 300));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].node->path, "/r/b");
    EXPECT_EQ(entries[2].node, nullptr);
}

TEST(MapLayout, HitsTheFullRectangleFirstInLayoutOrder) {
    std::vector<MapLayoutEntry> entries = {{nullptr, QRectF(0, 0, 10, 10)}, {nullptr, QRectF(10, 0, 1.5, 10)}};
    EXPECT_EQ(entryAt(entries, QPointF(10, 5)), &entries[1]) << "edges belong to the block they start";
    EXPECT_EQ(entryAt(entries, QPointF(11, 5)), &entries[1]) << "a block too thin to draw is still hit";
    EXPECT_EQ(entryAt(entries, QPointF(12, 5)), nullptr);
}

TEST(StorageTexts, MetaCrumbsAndInfo) {
    EXPECT_EQ(storageMeta(ScanState::idle(), std::nullopt), "Not mapped yet");
    EXPECT_EQ(storageMeta(ScanState::scanning("Reading ~…"), client::MapSummary{}), "Reading ~…");
    client::MapSummary one{"/h", 1'500'000, 1, 1, 0, 0, 0, false};
    EXPECT_EQ(storageMeta(ScanState::idle(), one), "≤1.5 MB · 1 files · read in 0.0 s · 1 folders unreadable");
    client::MapSummary many{"/h", 0, 12'345, 0, 3, 0, 2'350, false};
    EXPECT_EQ(storageMeta(ScanState::idle(), many), "0 KB · 12,345 files · read in 2.4 s · 3 in iCloud only");

    std::string home = "/home/ann";
    EXPECT_EQ(crumbTitle(0, mapNode(0, std::nullopt, home, 1), home), "~");
    EXPECT_EQ(crumbTitle(0, mapNode(0, std::nullopt, "/", 1), home), "/");
    EXPECT_EQ(crumbTitle(0, mapNode(0, std::nullopt, home + "/Code/x", 1), home), "~/Code/x");
    EXPECT_EQ(crumbTitle(1, mapNode(4, 0, home + "/Code", 1), home), "Code");

    std::vector<MapNode> stack = {mapNode(0, std::nullopt, home, 2'000'000)};
    EXPECT_EQ(mapInfoText(std::nullopt, stack), "≤2 MB · double-click a block to open it");
    EXPECT_EQ(mapInfoText(mapNode(3, 0, home + "/a.iso", 1'000'000), stack), "a.iso · 1 MB");
}

// A mapped home: two folders, a file, an unreadable folder and a file of 0
// bytes; the home is bigger than its children.
struct MapPage : testing::WidgetFixture {
    std::shared_ptr<testing::FakeMapEngine> map = std::make_shared<testing::FakeMapEngine>();
    std::string home = std::getenv("HOME");

    MapPage() {
        engine = map;
        map->nodes = {
            mapNode(0, std::nullopt, home, 1'000, MapNodeKind::folder, 5),
            mapNode(1, 0, home + "/Videos", 500, MapNodeKind::folder, 1),
            mapNode(2, 0, home + "/Music", 200, MapNodeKind::folder, 0),
            mapNode(3, 0, home + "/disk.img", 100, MapNodeKind::file),
            mapNode(4, 0, home + "/Locked", 100, MapNodeKind::unreadable),
            mapNode(5, 0, home + "/empty.txt", 0, MapNodeKind::file),
            mapNode(6, 1, home + "/Videos/a.mkv", 500, MapNodeKind::file),
        };
        map->walk = client::MapSummary{home, 1'000, 7, 1, 0, 0, 1'250, false};
        map->refused[home + "/Locked"] = "it is a protected personal location";
        build();
    }
    void walk() {
        model->storageMap().scanMap();
        ASSERT_TRUE(testing::waitUntil([&] { return model->storageMap().mapState().isDone(); }));
        testing::drainEvents();
    }
};

QImage render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

const MapLayoutEntry* entryFor(TreemapView& view, std::uint32_t id) {
    for (const auto& entry : view.entries())
        if (entry.node && entry.node->id == id) return &entry;
    return nullptr;
}

TEST(TreemapView, DrawsFilledAndDashedBlocksTheSelectionAndTheInspectedRing) {
    MapPage f;
    f.walk();
    TreemapView view(*f.context, nullptr);
    view.resize(600, 400);
    const MapLayoutEntry* locked = entryFor(view, 4);
    const MapLayoutEntry* videos = entryFor(view, 1);
    ASSERT_TRUE(locked && videos);
    EXPECT_EQ(view.entries().size(), 5u) << "four children with a size and the remainder";

    QImage image = render(view);
    QColor cost = f.theme->cost(1);
    QColor inside = image.pixelColor(videos->rect.center().toPoint());
    EXPECT_NEAR(inside.red(), cost.red(), 40) << "the largest block is filled with the costliest colour";
    EXPECT_EQ(image.pixelColor(locked->rect.center().toPoint()).alpha(), 0) << "an unreadable block has no fill";
    // Along its top edge, the dashed outline alternates ink and gaps.
    int top = int(locked->rect.top());
    int inked = 0, clear = 0;
    for (int x = int(locked->rect.left() + 10); x < int(locked->rect.right() - 10); ++x) {
        int alpha = 0;
        for (int y = top; y <= top + 2; ++y) alpha = std::max(alpha, image.pixelColor(x, y).alpha());
        (alpha > 0 ? inked : clear)++;
    }
    EXPECT_GT(inked, 3);
    EXPECT_GT(clear, 3);

    f.model->inspect(Inspected::node(1));
    image = render(view);
    QColor accent = f.theme->color(Token::accent);
    QColor ring = image.pixelColor(int(videos->rect.center().x()), int(videos->rect.top() + 2));
    EXPECT_NEAR(ring.blue(), accent.blue(), 40) << "the inspected block has an accent ring inside its edge";
    EXPECT_EQ(view.accessibleName(), "Storage map of " + QString::fromStdString(f.home));
}

TEST(TreemapView, PointerHoversClicksAndOpensAndHoverKeepsTheLayout) {
    MapPage f;
    f.walk();
    std::vector<std::optional<std::uint32_t>> reported;
    TreemapView view(*f.context, [&](const auto& node) { reported.push_back(node ? std::optional(node->id) : std::nullopt); });
    view.resize(600, 400);
    view.show();
    QPoint videos = entryFor(view, 1)->rect.center().toPoint();
    QPoint smaller;
    for (const auto& entry : view.entries())
        if (!entry.node) smaller = entry.rect.center().toPoint();
    int layouts = view.layoutsMade();

    QTest::mouseMove(&view, videos);
    EXPECT_EQ(view.hovered()->id, 1u);
    QTest::mouseMove(&view, smaller);
    EXPECT_EQ(view.hovered(), std::nullopt) << "the remainder is no node";
    EXPECT_EQ(view.layoutsMade(), layouts) << "hovering lays nothing out again";
    EXPECT_EQ(reported, (std::vector<std::optional<std::uint32_t>>{1u, std::nullopt}));

    QTest::mouseClick(&view, Qt::LeftButton, {}, smaller);
    EXPECT_EQ(f.model->inspected(), std::nullopt);
    QTest::mouseClick(&view, Qt::LeftButton, {}, entryFor(view, 3)->rect.center().toPoint());
    EXPECT_EQ(f.model->inspected(), Inspected::node(3));
    QTest::mouseDClick(&view, Qt::LeftButton, {}, entryFor(view, 3)->rect.center().toPoint());
    EXPECT_EQ(f.model->storageMap().mapStack().size(), 1u) << "a file does not open";
    QTest::mouseDClick(&view, Qt::LeftButton, {}, videos);
    f.model->pool().waitForDone();  // the folder's children are read off the main thread
    testing::drainEvents();
    EXPECT_EQ(f.model->storageMap().mapStack().size(), 2u);
    EXPECT_EQ(view.entries().size(), 1u);
    EXPECT_GT(view.layoutsMade(), layouts);
}

TEST(TreemapView, AnEqualListStoredSilentlyIsLaidOutAgain) {
    MapPage f;
    f.walk();
    TreemapView view(*f.context, nullptr);
    view.resize(600, 400);
    render(view);
    // The last crumb reloads the same children without a notification: the
    // blocks must not point into the list it replaced.
    f.model->storageMap().goUp(0);
    render(view);
    const auto& children = f.model->storageMap().mapChildren();
    for (const auto& entry : view.entries())
        if (entry.node) {
            EXPECT_GE(entry.node, children.data());
            EXPECT_LT(entry.node, children.data() + children.size());
        }
}

TEST(MapRow, RefusedRowsHaveADisabledBoxWithTheReasonAndNoPlanItem) {
    MapPage f;
    f.walk();
    const auto& children = f.model->storageMap().mapChildren();
    MapRow locked(*f.context, children[3], 500);
    ASSERT_EQ(locked.node().id, 4u);
    EXPECT_FALSE(locked.checkBox()->isEnabled());
    EXPECT_EQ(locked.checkBox()->toolTip(), plainToolTip("Kelvo won't move this: it is a protected personal location"));
    EXPECT_EQ(locked.accessibleValue(), QString::fromStdString(format::bytes(100)) + " · No access");
    std::unique_ptr<QMenu> menu(locked.makeMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Reveal in Files");
    EXPECT_EQ(menu->actions()[1]->text(), "Add to plan");
    EXPECT_FALSE(menu->actions()[1]->isEnabled());

    MapRow videos(*f.context, children[0], 500);
    EXPECT_EQ(videos.checkBox()->toolTip(), plainToolTip("Add to plan"));
    QTest::mouseClick(videos.checkBox(), Qt::LeftButton);
    EXPECT_TRUE(f.model->basket().selection().contains(f.home + "/Videos"));
    menu.reset(videos.makeMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[1]->text(), "Open");
    EXPECT_EQ(menu->actions()[2]->text(), "Remove from plan");
    menu->actions()[0]->trigger();
    EXPECT_EQ(f.workspace.revealed, std::vector<std::string>{f.home + "/Videos"});
}

class ScriptedChooser : public FileChooser {
public:
    std::optional<std::string> chooseFolder(QWidget*) override { return answer; }
    std::optional<std::string> answer;
};

TEST(StoragePage, GoesFromEmptyToMappedAndBrowsesWithCrumbs) {
    MapPage f;
    ScriptedChooser chooser;
    StoragePage page(*f.context, chooser);
    page.resize(900, 700);
    page.show();
    EXPECT_EQ(page.meta(), "Not mapped yet");
    EXPECT_EQ(page.mapButton()->text(), "Map");
    EXPECT_EQ(page.rootMenu()->text(), "~");

    f.map->holdWalks();
    QTest::mouseClick(page.mapButton(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(page.meta(), "Reading ~…");
    EXPECT_FALSE(page.mapButton()->isEnabled());
    f.map->releaseWalks();
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    testing::drainEvents();
    EXPECT_EQ(page.meta(), "≤1 KB · 7 files · read in 1.3 s · 1 folders unreadable");
    EXPECT_EQ(page.mapButton()->text(), "Map again");
    ASSERT_EQ(page.crumbs().size(), 1u);
    EXPECT_EQ(page.crumbs()[0]->text(), "~");
    EXPECT_EQ(page.infoText(), "≤1 KB · double-click a block to open it");
    EXPECT_EQ(page.childList()->rows().size(), 5u) << "every child has a row, the one of 0 bytes too";

    QTest::mouseDClick(page.childList()->rows()[0], Qt::LeftButton);
    f.model->pool().waitForDone();  // the folder's children are read off the main thread
    testing::drainEvents();
    ASSERT_EQ(page.crumbs().size(), 2u);
    EXPECT_EQ(page.crumbs()[1]->text(), "Videos");
    EXPECT_EQ(page.childList()->rows().size(), 1u);
    QTest::mouseClick(page.crumbs()[0], Qt::LeftButton);
    f.model->pool().waitForDone();
    testing::drainEvents();
    EXPECT_EQ(page.crumbs().size(), 1u);

    chooser.answer = "/";
    page.chooseFolder();
    EXPECT_EQ(f.model->storageMap().mapRoot(), "/");
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    EXPECT_EQ(f.map->walkedRoots.back(), "/");
}

TEST(StoragePage, ListsAHundredThousandChildrenBuildingOnlyTheRowsInView) {
    MapPage f;
    f.map->nodes.resize(1);
    f.map->nodes[0].childCount = 100'000;
    for (std::uint32_t i = 1; i <= 100'000; ++i) f.map->nodes.push_back(mapNode(i, 0, f.home + "/f" + std::to_string(i), 10));
    f.map->nodes[0].bytes = 1'000'000;
    ScriptedChooser chooser;
    StoragePage page(*f.context, chooser);
    page.resize(900, 700);
    page.show();
    f.walk();
    auto rows = page.childList()->rows();
    EXPECT_GT(rows.size(), 3u);
    EXPECT_LE(rows.size(), 8u) << "220 pt show six rows of 37";
}

}  // namespace
}  // namespace kelvo::app

namespace kelvo::app {
namespace {

bool shows(QWidget* form, const QString& text) {
    if (!form) return false;
    for (auto* label : form->findChildren<QLabel*>())
        if (label->text() == text) return true;
    return false;
}

TEST(LargeFiles, MetaAndTheFolderLine) {
    std::string home = "/home/ann";
    EXPECT_EQ(largeFilesMeta({}, std::nullopt, home), "From the storage map");
    EXPECT_EQ(largeFilesMeta({}, client::MapSummary{home, 0, 0, 0, 0, 0, 0, false}, home), "0 files over 50 MB · 0 KB · in ~");
    std::vector<MapNode> one = {mapNode(1, 0, home + "/a.iso", 50'000'000, MapNodeKind::file)};
    EXPECT_EQ(largeFilesMeta(one, client::MapSummary{home + "/Downloads", 0, 0, 0, 0, 0, 0, false}, home),
              "1 file over 50 MB · 50 MB · in ~/Downloads");
    one.push_back(mapNode(2, 0, home + "/b.iso", 2'000'000'000, MapNodeKind::file));
    EXPECT_EQ(largeFilesMeta(one, client::MapSummary{"/", 0, 0, 0, 0, 0, 0, false}, home),
              "2 files over 50 MB · 2.05 GB · in /");
    EXPECT_EQ(parentFolder("/x"), "/");
    EXPECT_EQ(parentFolder(home + "/a.iso"), home);
}

TEST(LargeFilesPage, ShowsMapFirstThenTheListOrNoneOver) {
    MapPage f;
    f.map->nodes.push_back(mapNode(7, 0, f.home + "/movie.mkv", 60'000'000, MapNodeKind::file));
    f.map->nodes[0].bytes += 60'000'000;
    LargeFilesPage page(*f.context);
    page.resize(900, 600);
    page.show();
    EXPECT_EQ(page.meta(), "From the storage map");
    EXPECT_EQ(page.headerButton()->text(), "Map home folder");
    EXPECT_TRUE(shows(page.emptyState(), "Map a folder first"));

    f.walk();
    EXPECT_EQ(page.meta(), "1 file over 50 MB · 60 MB · in ~");
    EXPECT_EQ(page.headerButton()->text(), "Map again");
    EXPECT_EQ(page.emptyState(), nullptr);
    auto rows = page.list()->rows();
    ASSERT_EQ(rows.size(), 1u);
    std::unique_ptr<QMenu> menu(rows[0]->makeMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 2) << "a large file has no Open item";
    QTest::mouseClick(rows[0], Qt::LeftButton);
    EXPECT_EQ(f.model->inspected(), Inspected::node(7));
    QTest::mouseDClick(rows[0], Qt::LeftButton);
    EXPECT_EQ(f.model->storageMap().mapStack().size(), 1u);

    f.map->nodes.pop_back();
    f.walk();
    EXPECT_EQ(page.meta(), "0 files over 50 MB · 0 KB · in ~");
    EXPECT_TRUE(shows(page.emptyState(), "No files over 50 MB"));
}

}  // namespace
}  // namespace kelvo::app

namespace kelvo::app {
namespace {

std::vector<QString> texts(QWidget& root) {
    std::vector<QString> found;
    for (auto* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root)) found.push_back(label->text());
    for (auto* button : root.findChildren<StyledButton*>())
        if (button->isVisibleTo(&root)) found.push_back("[" + button->text() + "]");
    return found;
}

bool has(const std::vector<QString>& all, const QString& text) { return std::ranges::find(all, text) != all.end(); }

TEST(NodeInspector, ShowsWhereTheNodeIsItsNoteWhyItIsProtectedAndItsButtons) {
    MapPage f;
    f.walk();
    NodeInspector inspector(*f.context);
    inspector.resize(320, 600);
    inspector.show();

    f.model->inspect(Inspected::node(4));  // unreadable and refused, no children
    testing::drainEvents();
    auto shown = texts(inspector);
    EXPECT_TRUE(has(shown, QString::fromStdString(format::upTo(100))));
    EXPECT_TRUE(has(shown, "~/Locked"));
    EXPECT_TRUE(has(shown, "Kelvo couldn't read this folder. Turning on Full Disk Access usually fixes it."));
    EXPECT_TRUE(has(shown, "Kelvo won't move this: it is a protected personal location."));
    EXPECT_TRUE(has(shown, "[Reveal in Files]"));
    EXPECT_FALSE(has(shown, "[Add to plan]"));
    EXPECT_FALSE(has(shown, "[Open]"));

    f.model->inspect(Inspected::node(1));
    testing::drainEvents();
    shown = texts(inspector);
    EXPECT_FALSE(has(shown, "Kelvo couldn't read this folder. Turning on Full Disk Access usually fixes it."));
    ASSERT_TRUE(has(shown, "[Add to plan]"));
    for (auto* button : inspector.findChildren<StyledButton*>())
        if (button->text() == "Add to plan" && button->isVisibleTo(&inspector)) QTest::mouseClick(button, Qt::LeftButton);
    testing::drainEvents();
    EXPECT_TRUE(f.model->basket().selection().contains(f.home + "/Videos"));
    EXPECT_TRUE(has(texts(inspector), "[Remove from plan]"));
    for (auto* button : inspector.findChildren<StyledButton*>())
        if (button->text() == "Open" && button->isVisibleTo(&inspector)) QTest::mouseClick(button, Qt::LeftButton);
    f.model->pool().waitForDone();  // the folder's children are read off the main thread
    testing::drainEvents();
    EXPECT_EQ(f.model->storageMap().mapStack().size(), 2u);
    EXPECT_EQ(f.model->inspected(), std::nullopt);

    f.model->inspect(Inspected::node(99));  // outside the current tree
    testing::drainEvents();
    EXPECT_TRUE(has(texts(inspector),
                    "Select a row to see what it is, how much space it takes and whether it's safe to remove."));
}

}  // namespace
}  // namespace kelvo::app

namespace kelvo::app {
namespace {

// The engine is asked off the main thread only: a junk scan, a walk, a
// browse down and back, and scrolling the rows (each row's refusal came with
// the node).
TEST(StoragePage, NoEngineCallOnTheMainThreadWhileScanningBrowsingAndScrolling) {
    MapPage f;
    for (std::uint32_t i = 0; i < 200; ++i)
        f.map->nodes.push_back(mapNode(100 + i, 0, f.home + "/extra" + std::to_string(i), 1, MapNodeKind::file));
    ScriptedChooser chooser;
    StoragePage page(*f.context, chooser);
    page.resize(900, 700);
    page.show();
    f.model->cleanup().scanCleanup();
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->cleanup().cleanupState().isDone(); }));
    f.walk();
    QTest::mouseDClick(page.childList()->rows()[0], Qt::LeftButton);
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapStack().size() == 2u; }));
    testing::drainEvents();
    QTest::mouseClick(page.crumbs()[0], Qt::LeftButton);
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapChildren().size() > 100u; }));
    testing::drainEvents();
    QScrollBar* bar = page.childList()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        bar->setValue(value);
        testing::drainEvents();
    }
    bar->setValue(bar->maximum());
    testing::drainEvents();
    EXPECT_EQ(page.childList()->rows().back()->accessibleName(), "empty.txt") << "scrolled to the end";
    EXPECT_GE(f.map->scans, 1);
    EXPECT_EQ(f.map->mainThreadCalls, 0);
}

}  // namespace
}  // namespace kelvo::app
