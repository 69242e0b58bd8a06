// The storage map: the treemap's layout, drawing and pointer handling, the
// map rows, the page's texts and states.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "KelvoMacApp/pages/storage/node_inspector.h"
#include "KelvoMacApp/pages/large_files/large_files_page.h"
#include "KelvoMacApp/pages/storage/file_chooser.h"
#include "KelvoMacApp/pages/storage/map_layout.h"
#include "KelvoMacApp/pages/storage/map_node_delegate.h"
#include "KelvoMacApp/pages/storage/map_node_list.h"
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
    // A 0 can't be mistaken for an empty child, because children without bytes get no block: a
    // folder of 0 with one child of 0 gives no entries at all.
    std::vector<std::uint64_t> weights;
    for (const auto& entry : entries) weights.push_back(entry.node ? entry.node->bytes : 0);
    return weights;
}

// The remainder is the folder's size less the sum of its children. It goes after the children that
// are as large or larger: 100 - (40 + 30 + 10) = 20 stands between 30 and 10.
TEST(MapLayout, PlacesTheRemainderAmongTheChildrenByWeight) {
    struct Case {
        const char* name;
        std::uint64_t folder;
        std::vector<std::uint64_t> children;
        std::vector<std::uint64_t> expected;  // 0 is the remainder
    };
    // Sizes are unsigned, so where the children exceed the folder (40 against 50) the difference
    // must not simply be subtracted: it would wrap to a huge number instead of giving no
    // remainder.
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
        // Ids start at 1 because 0 is the folder itself, which is also the parent named for each
        // child.
        for (std::uint32_t i = 0; i < c.children.size(); ++i)
            children.push_back(mapNode(i + 1, 0, "/r/c" + std::to_string(i), c.children[i]));
        auto folder = mapNode(0, std::nullopt, "/r", c.folder, MapNodeKind::folder, std::uint32_t(children.size()));
        auto entries = mapLayout(children, folder, QRectF(0, 0, 400, 300));
        EXPECT_EQ(order(entries), c.expected) << c.name;
        // One block alone must take the whole area, with no gap or rounding at its edges.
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
    // The blocks meet at x = 10. QRectF::contains counts both edges, so with it the first entry
    // would win there; the left edge must belong to a block and the right edge to its neighbour.
    // The second ends at 11.5, so 12 hits nothing.
    std::vector<MapLayoutEntry> entries = {{nullptr, QRectF(0, 0, 10, 10)}, {nullptr, QRectF(10, 0, 1.5, 10)}};
    EXPECT_EQ(entryAt(entries, QPointF(10, 5)), &entries[1]) << "edges belong to the block they start";
    EXPECT_EQ(entryAt(entries, QPointF(11, 5)), &entries[1]) << "a block too thin to draw is still hit";
    EXPECT_EQ(entryAt(entries, QPointF(12, 5)), nullptr);
}

TEST(StorageTexts, MetaCrumbsAndInfo) {
    EXPECT_EQ(storageMeta(ScanState::idle(), std::nullopt), "Not mapped yet");
    // While a scan runs its message replaces the summary, even when one from an earlier walk is
    // there.
    EXPECT_EQ(storageMeta(ScanState::scanning("Reading ~…"), client::MapSummary{}), "Reading ~…");
    // Parts with a count of zero are left out: this summary has an unreadable folder and no iCloud
    // part, the next one the reverse. The time is given in milliseconds, so 2'350 reads as 2.4 s.
    client::MapSummary one{"/h", 1'500'000, 1, 1, 0, 0, 0, false};
    EXPECT_EQ(storageMeta(ScanState::idle(), one), "≤1.5 MB · 1 files · read in 0.0 s · 1 folders unreadable");
    client::MapSummary many{"/h", 0, 12'345, 0, 3, 0, 2'350, false};
    EXPECT_EQ(storageMeta(ScanState::idle(), many), "0 KB · 12,345 files · read in 2.4 s · 3 in iCloud only");

    std::string home = "/home/ann";
    // The first crumb shows where the map starts, with the home folder written as "~". Deeper
    // crumbs show just the last part of their path, since the ones before them give the rest.
    EXPECT_EQ(crumbTitle(0, mapNode(0, std::nullopt, home, 1), home), "~");
    EXPECT_EQ(crumbTitle(0, mapNode(0, std::nullopt, "/", 1), home), "/");
    EXPECT_EQ(crumbTitle(0, mapNode(0, std::nullopt, home + "/Code/x", 1), home), "~/Code/x");
    EXPECT_EQ(crumbTitle(1, mapNode(4, 0, home + "/Code", 1), home), "Code");

    std::vector<MapNode> stack = {mapNode(0, std::nullopt, home, 2'000'000)};
    // With no node given, the line describes the folder on the stack and adds the hint. With a
    // node it gives that node's name and size.
    EXPECT_EQ(mapInfoText(std::nullopt, stack), "≤2 MB · double-click a block to open it");
    EXPECT_EQ(mapInfoText(mapNode(3, 0, home + "/a.iso", 1'000'000), stack), "a.iso · 1 MB");
}

// A mapped home: two folders, a file, an unreadable folder and a file of 0
// bytes; the home is bigger than its children.
struct MapPage : testing::WidgetFixture {
    // Kept as the fake's own type next to the base's engine, so tests can reach its nodes, its
    // refusals and its counters.
    std::shared_ptr<testing::FakeMapEngine> map = std::make_shared<testing::FakeMapEngine>();
    // The nodes lie under the process's own home folder, which is what the page writes as "~".
    std::string home = std::getenv("HOME");

    MapPage() {
        // The engine must be in place before build(), which puts the model together.
        engine = map;
        // The five children of home come to 500 + 200 + 100 + 100 + 0 = 900 of its 1,000 bytes,
        // which leaves a remainder of 100 for the treemap. Videos is filled exactly by its one
        // file.
        map->nodes = {
            mapNode(0, std::nullopt, home, 1'000, MapNodeKind::folder, 5),
            mapNode(1, 0, home + "/Videos", 500, MapNodeKind::folder, 1),
            mapNode(2, 0, home + "/Music", 200, MapNodeKind::folder, 0),
            mapNode(3, 0, home + "/disk.img", 100, MapNodeKind::file),
            mapNode(4, 0, home + "/Locked", 100, MapNodeKind::unreadable),
            mapNode(5, 0, home + "/empty.txt", 0, MapNodeKind::file),
            mapNode(6, 1, home + "/Videos/a.mkv", 500, MapNodeKind::file),
        };
        // The summary is set by hand and not counted from the nodes, so changing the nodes in a
        // test doesn't change the texts made from it.
        map->walk = client::MapSummary{home, 1'000, 7, 1, 0, 0, 1'250, false};
        map->refused[home + "/Locked"] = "it is a protected personal location";
        build();
    }
    // The walk ends on another thread's time, so this waits for the state and then drains the
    // events for the views to catch up. A failed ASSERT leaves this function alone; the calling
    // test goes on.
    void walk() {
        model->storageMap().scanMap();
        ASSERT_TRUE(testing::waitUntil([&] { return model->storageMap().mapState().isDone(); }));
        testing::drainEvents();
    }
};

// The widget is drawn without its window background onto a transparent image, so a pixel nothing
// was painted on keeps alpha 0. The image has one pixel per unit, so widget coordinates can be
// used to read it.
QImage render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The pointer leads into the view's own list and holds until the next layout. It is null for a
// node without a block, such as an empty file.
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
    // These pointers are used up to the end of the test, after inspecting a node and drawing
    // again. Neither of the two may lay the map out anew.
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
    // The walk stays 10 away from the corners, where the side edges would add ink. For each x the
    // strongest of three rows counts, so the line's exact row doesn't matter.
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
    // The sample is taken 2 below the top edge, at the middle of the block's width, where the ring
    // runs and the block's own fill would otherwise show.
    QColor ring = image.pixelColor(int(videos->rect.center().x()), int(videos->rect.top() + 2));
    EXPECT_NEAR(ring.blue(), accent.blue(), 40) << "the inspected block has an accent ring inside its edge";
    EXPECT_EQ(view.accessibleName(), "Storage map of " + QString::fromStdString(f.home));
}

TEST(TreemapView, PointerHoversClicksAndOpensAndHoverKeepsTheLayout) {
    MapPage f;
    f.walk();
    std::vector<std::optional<std::uint32_t>> reported;
    // The callback notes each report of the pointer's node as an id, with an empty entry for the
    // remainder. Moving from Videos to the remainder must give exactly these two.
    TreemapView view(*f.context, [&](const auto& node) { reported.push_back(node ? std::optional(node->id) : std::nullopt); });
    view.resize(600, 400);
    view.show();
    QPoint videos = entryFor(view, 1)->rect.center().toPoint();
    QPoint smaller;
    // The remainder is the entry without a node. It exists here because home is 100 bytes larger
    // than its children together.
    for (const auto& entry : view.entries())
        if (!entry.node) smaller = entry.rect.center().toPoint();
    // Read after the view has been shown and its entries used, so the layout made for those isn't
    // counted against the hovering.
    int layouts = view.layoutsMade();

    QTest::mouseMove(&view, videos);
    EXPECT_EQ(view.hovered()->id, 1u);
    QTest::mouseMove(&view, smaller);
    EXPECT_EQ(view.hovered(), std::nullopt) << "the remainder is no node";
    EXPECT_EQ(view.layoutsMade(), layouts) << "hovering lays nothing out again";
    EXPECT_EQ(reported, (std::vector<std::optional<std::uint32_t>>{1u, std::nullopt}));

    // The remainder stands for no single node, so a click on it must leave nothing inspected.
    QTest::mouseClick(&view, Qt::LeftButton, {}, smaller);
    EXPECT_EQ(f.model->inspected(), std::nullopt);
    QTest::mouseClick(&view, Qt::LeftButton, {}, entryFor(view, 3)->rect.center().toPoint());
    EXPECT_EQ(f.model->inspected(), Inspected::node(3));
    QTest::mouseDClick(&view, Qt::LeftButton, {}, entryFor(view, 3)->rect.center().toPoint());
    EXPECT_EQ(f.model->storageMap().mapStack().size(), 1u) << "a file does not open";
    // The point taken for Videos at the start is still right, since neither hovering nor the
    // clicks moved a block.
    QTest::mouseDClick(&view, Qt::LeftButton, {}, videos);
    f.model->pool().waitForDone();  // the folder's children are read off the main thread
    testing::drainEvents();
    EXPECT_EQ(f.model->storageMap().mapStack().size(), 2u);
    // Videos is 500 bytes and holds one file of 500, so there is no remainder and the file is the
    // one block.
    EXPECT_EQ(view.entries().size(), 1u);
    EXPECT_GT(view.layoutsMade(), layouts);
}

TEST(TreemapView, AnEqualListStoredSilentlyIsLaidOutAgain) {
    MapPage f;
    f.walk();
    TreemapView view(*f.context, nullptr);
    view.resize(600, 400);
    // This first drawing makes a layout whose entries point into the list of children as it is
    // now.
    render(view);
    // The last crumb reloads the same children without a notification: the
    // blocks must not point into the list it replaced.
    f.model->storageMap().goUp(0);
    render(view);
    const auto& children = f.model->storageMap().mapChildren();
    for (const auto& entry : view.entries())
        if (entry.node) {
            // Comparing values would prove nothing, because the old and the new list are equal.
            // What counts is that each pointer falls inside the storage of the current list.
            EXPECT_GE(entry.node, children.data());
            EXPECT_LT(entry.node, children.data() + children.size());
        }
}

// Where a row of the list and its box are, in the viewport.
QPoint rowCentre(MapNodeList& list, int row) { return list.visualRect(list.rows().index(row)).center(); }
// The box is no widget of its own: its place is worked out from the row's rectangle, and the click
// goes to the list's viewport.
QPoint boxCentre(MapNodeList& list, int row) { return mapCheckBoxRect(list.visualRect(list.rows().index(row))).center(); }
void doubleClickRow(MapNodeList& list, int row) {
    // Item views take their mouse events on the viewport, and the row's rectangle is given in its
    // coordinates, so the list itself would be the wrong target.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rowCentre(list, row));
}

MapNodeList::Nodes children() {
    // The written return type matters: without it the lambda would return a copy of the vector
    // rather than the model's own list.
    return [](AppModel& m) -> const std::vector<MapNode>& { return m.storageMap().mapChildren(); };
}

// A refused node keeps its box and its menu item, both disabled, so the reason has a place to be
// shown. An ordinary row follows as the contrast.
TEST(MapRow, RefusedRowsHaveADisabledBoxWithTheReasonAndNoPlanItem) {
    MapPage f;
    f.walk();
    MapNodeList list(*f.context, children(), MapNodes::Form::child);
    list.resize(640, 400);
    list.show();
    testing::drainEvents();
    // Rows count from 0 and the ids of home's children from 1, so row 3 is the unreadable folder
    // with id 4.
    QModelIndex locked = list.rows().index(3);
    ASSERT_EQ(list.rows().row(3).node.id, 4u);
    EXPECT_TRUE(list.checkBoxAccessible(3)->state().disabled);
    EXPECT_EQ(locked.data(MapNodes::boxToolTipRole).toString(),
              plainToolTip("Kelvo won't move this: it is a protected personal location"));
    EXPECT_EQ(locked.data(MapNodes::sizeRole).toString(), QString::fromStdString(format::bytes(100)) + " · No access");
    // The menu is made without a parent, so the test owns it and can look at its items without
    // opening it.
    std::unique_ptr<QMenu> menu(list.makeMenu(3, nullptr));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Reveal in Files");
    EXPECT_EQ(menu->actions()[1]->text(), "Add to plan");
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    // The click is aimed at the box itself. The selection is then checked by path, which is how
    // the plan knows its nodes.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, boxCentre(list, 3));
    EXPECT_FALSE(f.model->basket().selection().contains(list.rows().row(3).node.path)) << "a refused box does nothing";

    EXPECT_EQ(list.rows().index(0).data(MapNodes::boxToolTipRole).toString(), plainToolTip("Add to plan"));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, boxCentre(list, 0));
    EXPECT_TRUE(f.model->basket().selection().contains(f.home + "/Videos"));
    // The events are drained before the next menu is made, so that the list has taken up the new
    // tick.
    testing::drainEvents();
    menu.reset(list.makeMenu(0, nullptr));
    // Videos is a folder that can be opened, so "Open" is added in second place and the plan item
    // moves to index 2. The item now offers to remove, since the row was ticked above.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[1]->text(), "Open");
    EXPECT_EQ(menu->actions()[2]->text(), "Remove from plan");
    menu->actions()[0]->trigger();
    EXPECT_EQ(f.workspace.revealed, std::vector<std::string>{f.home + "/Videos"});
}

// What a screen reader reads of a row comes from the model's roles: the
// name, the size as its value, the tick, and a refused node's reason or a
// large file's size and folder as its description.
TEST(MapNodes, RowsReadTheirNameSizeTickAndReasonOrFolderFromTheRoles) {
    // The first half checks a refused row against an ordinary one in the list of children. The
    // second half uses another model, whose files are large enough for the list of large files.
    MapPage f;
    f.walk();
    MapNodeList list(*f.context, children(), MapNodes::Form::child);
    list.resize(640, 400);
    list.show();
    testing::drainEvents();
    QAccessibleInterface* locked = list.rowAccessible(3);
    EXPECT_EQ(locked->role(), QAccessible::ListItem);
    EXPECT_EQ(locked->text(QAccessible::Name), verbatim(list.rows().row(3).node.name));
    EXPECT_EQ(locked->text(QAccessible::Description), "it is a protected personal location");
    EXPECT_EQ(locked->text(QAccessible::Value), QString::fromStdString(format::bytes(100)) + " · No access");
    // A refused row isn't checkable at all, which tells a reader more than an unticked state
    // would.
    EXPECT_FALSE(locked->state().checkable);
    // The disabled box itself gives the reason, where a reader lands on it.
    EXPECT_TRUE(locked->child(0)->state().disabled);
    EXPECT_EQ(locked->child(0)->text(QAccessible::Description), "it is a protected personal location");
    QAccessibleInterface* videos = list.rowAccessible(0);
    EXPECT_TRUE(videos->state().checkable);
    EXPECT_FALSE(videos->state().checked);
    EXPECT_EQ(videos->text(QAccessible::Description), "");
    EXPECT_EQ(videos->child(0)->role(), QAccessible::CheckBox);
    EXPECT_FALSE(videos->child(0)->state().disabled);
    EXPECT_EQ(videos->child(0)->text(QAccessible::Description), "");
    // This is the path a screen reader takes to tick a row: the press goes to the box's accessible
    // object, with no mouse event, and must end in the model like a click.
    videos->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    testing::drainEvents();
    EXPECT_TRUE(list.rowAccessible(0)->state().checked) << "the box's press ticks the row";
    EXPECT_EQ(list.rows().index(0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list);
    // The list offers its rows in view as children, not the whole model, so that a long list stays
    // cheap to read.
    EXPECT_EQ(face->childCount(), int(list.rowsInView().size()));
    // Asking twice for the same row must give the same object, so the accessible objects are kept
    // between calls.
    EXPECT_EQ(face->child(0), list.rowAccessible(0));

    // A large file reads its size first, then its folder or why it stays.
    MapPage g;
    g.map->nodes.push_back(mapNode(7, 0, g.home + "/Movies/film.mkv", 60'000'000, MapNodeKind::file));
    g.map->nodes.push_back(mapNode(8, 0, g.home + "/.config/vm.img", 55'000'000, MapNodeKind::file));
    // Home grows by the 60 MB and 55 MB just added, so its size still covers its children.
    g.map->nodes[0].bytes += 115'000'000;
    g.map->refused[g.home + "/.config/vm.img"] = "it is a protected personal location";
    g.walk();
    MapNodeList large(*g.context, [](AppModel& m) -> const std::vector<MapNode>& { return m.storageMap().largestFiles(); },
                      MapNodes::Form::largeFile);
    large.resize(640, 400);
    large.show();
    testing::drainEvents();
    // The fixture's other files are 500 bytes or less, so these two are the whole list, the larger
    // one first.
    ASSERT_EQ(large.rows().rowCount(), 2);
    QAccessibleInterface* film = large.rowAccessible(0);
    EXPECT_EQ(film->text(QAccessible::Name), "film.mkv");
    EXPECT_EQ(film->text(QAccessible::Description), "60 MB, in ~/Movies");
    EXPECT_EQ(large.rows().index(0).data(MapNodes::secondaryRole).toString(), "~/Movies");
    EXPECT_EQ(film->text(QAccessible::Value), QString::fromStdString(format::bytes(60'000'000)));
    // The reason takes the place of the folder, while the size stays in front. For the film above,
    // the folder follows the size.
    EXPECT_EQ(large.rowAccessible(1)->text(QAccessible::Description), "55 MB, it is a protected personal location");
}

// A tick changes one row; a new folder replaces the rows; neither resets.
TEST(MapNodes, UpdatesGoOutAsChangedRowsAndRowInsertsNeverAReset) {
    MapPage f;
    f.walk();
    // The row model is used without a view, so the signals counted below come from update()
    // itself. It returns true when the set of rows was replaced and false when the same rows
    // stayed, with or without changes in them.
    MapNodes rows(MapNodes::Form::child);
    EXPECT_TRUE(rows.update(*f.model, f.model->storageMap().mapChildren()));
    ASSERT_EQ(rows.rowCount(), int(f.model->storageMap().mapChildren().size()));
    // The spies are set up after the first filling, so their counts start at zero for the steps
    // that follow.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);

    // This is a copy, because it is still needed to open the folder after the row it came from may
    // have changed.
    MapNode videos = rows.row(0).node;
    f.model->storageMap().togglePlan(videos);
    EXPECT_FALSE(rows.update(*f.model, f.model->storageMap().mapChildren()));
    ASSERT_EQ(changed.size(), 1);
    // The two arguments are the first and last index of the changed range. Both being row 0 shows
    // that the tick sent out one row and not the whole list.
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 0);
    EXPECT_TRUE(rows.row(0).ticked);
    EXPECT_FALSE(rows.update(*f.model, f.model->storageMap().mapChildren()));
    EXPECT_EQ(changed.size(), 1) << "nothing changed, nothing sent";

    // Nothing was inspected before, so one row changes its look. Had there been an earlier one,
    // its row would have to go out as well.
    f.model->inspect(Inspected::node(rows.row(2).node.id));
    rows.update(*f.model, f.model->storageMap().mapChildren());
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1][0].value<QModelIndex>().row(), 2);

    f.model->storageMap().open(videos);
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapStack().size() == 2u; }));
    const auto& inside = f.model->storageMap().mapChildren();
    EXPECT_TRUE(rows.update(*f.model, inside));
    ASSERT_EQ(rows.rowCount(), int(inside.size()));
    for (int at = 0; at < rows.rowCount(); ++at) EXPECT_EQ(rows.row(at).node.path, inside[std::size_t(at)].path);
    // Five rows give way to one. How that is split between removing and inserting is left open;
    // what counts is that a view hears of it without a reset, which would lose its scroll position
    // and current row.
    EXPECT_GE(removed.size() + inserted.size(), 1);
    EXPECT_EQ(resets.size(), 0);
}

// Answers in place of the system's dialog. The answer starts empty, which stands for no folder
// chosen, and a test may set it after the page has been made, since it is read at the moment of
// the call.
class ScriptedChooser : public FileChooser {
public:
    std::optional<std::string> chooseFolder(QWidget*) override { return answer; }
    std::vector<std::string> chooseFilesAndFolders(QWidget*) override { return {}; }
    std::optional<std::string> answer;
};

TEST(StoragePage, GoesFromEmptyToMappedAndBrowsesWithCrumbs) {
    MapPage f;
    // The chooser is declared before the page, which keeps using it, so it is destroyed after it.
    ScriptedChooser chooser;
    StoragePage page(*f.context, chooser);
    page.resize(900, 700);
    page.show();
    EXPECT_EQ(page.meta(), "Not mapped yet");
    EXPECT_EQ(page.mapButton()->text(), "Map");
    EXPECT_EQ(page.rootMenu()->text(), "~");

    // The walk is held before the click that starts it. Otherwise it could finish before the
    // reading state is checked, and the disabled button would be seen by luck alone.
    f.map->holdWalks();
    QTest::mouseClick(page.mapButton(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(page.meta(), "Reading ~…");
    EXPECT_FALSE(page.mapButton()->isEnabled());
    f.map->releaseWalks();
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    testing::drainEvents();
    // The time comes from the 1'250 ms in the fixture, so half a tenth is rounded up to 1.3 s. The
    // 1,000 bytes read as 1 KB.
    EXPECT_EQ(page.meta(), "≤1 KB · 7 files · read in 1.3 s · 1 folders unreadable");
    EXPECT_EQ(page.mapButton()->text(), "Map again");
    ASSERT_EQ(page.crumbs().size(), 1u);
    EXPECT_EQ(page.crumbs()[0]->text(), "~");
    EXPECT_EQ(page.infoText(), "≤1 KB · double-click a block to open it");
    // The list and the treemap both come to five here, but not the same five: the list has the
    // empty file, the map has the remainder instead.
    EXPECT_EQ(page.childList()->rows().rowCount(), 5) << "every child has a row, the one of 0 bytes too";

    doubleClickRow(*page.childList(), 0);
    f.model->pool().waitForDone();  // the folder's children are read off the main thread
    testing::drainEvents();
    ASSERT_EQ(page.crumbs().size(), 2u);
    EXPECT_EQ(page.crumbs()[1]->text(), "Videos");
    EXPECT_EQ(page.childList()->rows().rowCount(), 1);
    // The crumbs are asked for afresh at each step, since opening a folder changes them.
    QTest::mouseClick(page.crumbs()[0], Qt::LeftButton);
    f.model->pool().waitForDone();
    testing::drainEvents();
    EXPECT_EQ(page.crumbs().size(), 1u);

    chooser.answer = "/";
    // The root changes as soon as the folder is chosen, while its walk is still to come. That is
    // why the root is checked before the wait and the engine's record after it.
    page.chooseFolder();
    EXPECT_EQ(f.model->storageMap().mapRoot(), "/");
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    EXPECT_EQ(f.map->walkedRoots.back(), "/");
}

TEST(StoragePage, ListsAHundredThousandChildrenBuildingOnlyTheRowsInView) {
    MapPage f;
    // Home alone is kept; the children that follow replace the fixture's.
    f.map->nodes.resize(1);
    f.map->nodes[0].childCount = 100'000;
    for (std::uint32_t i = 1; i <= 100'000; ++i) f.map->nodes.push_back(mapNode(i, 0, f.home + "/f" + std::to_string(i), 10));
    // 100,000 children of 10 bytes add up to exactly this, so there is no remainder.
    f.map->nodes[0].bytes = 1'000'000;
    ScriptedChooser chooser;
    StoragePage page(*f.context, chooser);
    page.resize(900, 700);
    page.show();
    f.walk();
    EXPECT_EQ(page.childList()->rows().rowCount(), 100'000);
    // A list 220 high with rows of 37 has room for 220 / 37 = 5.9 of them. The upper bound leaves
    // two rows of slack, and still fails if rows are built for the whole model.
    auto rows = page.childList()->rowsInView();
    EXPECT_GT(rows.size(), 3u);
    EXPECT_LE(rows.size(), 8u) << "220 pt show six rows of 37";
}

}  // namespace
}  // namespace kelvo::app

namespace kelvo::app {
namespace {

// A missing form counts as not showing the text, so a test can pass the page's empty state without
// checking it first. Labels count here whether or not they are visible.
bool shows(QWidget* form, const QString& text) {
    if (!form) return false;
    for (auto* label : form->findChildren<QLabel*>())
        if (label->text() == text) return true;
    return false;
}

TEST(LargeFiles, MetaAndTheFolderLine) {
    std::string home = "/home/ann";
    EXPECT_EQ(largeFilesMeta({}, std::nullopt, home), "From the storage map");
    // The size is the sum of the files listed, not the size of the mapped folder. The summary
    // serves to tell that a map exists and where it starts.
    EXPECT_EQ(largeFilesMeta({}, client::MapSummary{home, 0, 0, 0, 0, 0, 0, false}, home), "0 files over 50 MB · 0 KB · in ~");
    std::vector<MapNode> one = {mapNode(1, 0, home + "/a.iso", 50'000'000, MapNodeKind::file)};
    EXPECT_EQ(largeFilesMeta(one, client::MapSummary{home + "/Downloads", 0, 0, 0, 0, 0, 0, false}, home),
              "1 file over 50 MB · 50 MB · in ~/Downloads");
    // 50 MB and 2,000 MB make 2.05 GB. With the second file the word turns to "files", and the
    // root, lying outside home, is written as it is.
    one.push_back(mapNode(2, 0, home + "/b.iso", 2'000'000'000, MapNodeKind::file));
    EXPECT_EQ(largeFilesMeta(one, client::MapSummary{"/", 0, 0, 0, 0, 0, 0, false}, home),
              "2 files over 50 MB · 2.05 GB · in /");
    // A file directly under the root has "/" as its folder, not an empty text, which cutting at
    // the last slash would give.
    EXPECT_EQ(parentFolder("/x"), "/");
    EXPECT_EQ(parentFolder(home + "/a.iso"), home);
}

TEST(LargeFilesPage, ShowsMapFirstThenTheListOrNoneOver) {
    MapPage f;
    f.map->nodes.push_back(mapNode(7, 0, f.home + "/movie.mkv", 60'000'000, MapNodeKind::file));
    // Home has to grow with the film, or its children would be larger than the folder.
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
    ASSERT_EQ(page.list()->rowsInView().size(), 1u);
    std::unique_ptr<QMenu> menu(page.list()->makeMenu(0, nullptr));
    // The two left are revealing the file and the plan item.
    ASSERT_EQ(menu->actions().size(), 2) << "a large file has no Open item";
    QTest::mouseClick(page.list()->viewport(), Qt::LeftButton, {}, rowCentre(*page.list(), 0));
    EXPECT_EQ(f.model->inspected(), Inspected::node(7));
    doubleClickRow(*page.list(), 0);
    // Double-clicking a file opens nothing, so the stack still holds home alone.
    EXPECT_EQ(f.model->storageMap().mapStack().size(), 1u);

    // Just the film is taken out, and home keeps its 60,001,000 bytes. The list must still come
    // out empty, so a folder over the limit doesn't count as a large file.
    f.map->nodes.pop_back();
    f.walk();
    EXPECT_EQ(page.meta(), "0 files over 50 MB · 0 KB · in ~");
    EXPECT_TRUE(shows(page.emptyState(), "No files over 50 MB"));
}

}  // namespace
}  // namespace kelvo::app

namespace kelvo::app {
namespace {

// Hidden widgets are left out, as the inspector may hold a button that doesn't apply to the
// current node. Button texts get brackets, so a button isn't taken for a label with the same
// words. Labels come first, so the order isn't that on screen.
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

    // This node brings both notes at once: that it couldn't be read, and why it can't be moved.
    f.model->inspect(Inspected::node(4));  // unreadable and refused, no children
    testing::drainEvents();
    auto shown = texts(inspector);
    EXPECT_TRUE(has(shown, QString::fromStdString(format::upTo(100))));
    EXPECT_TRUE(has(shown, "~/Locked"));
    EXPECT_TRUE(has(shown, "Kelvo couldn't read this folder: its permissions keep Kelvo out."));
    EXPECT_TRUE(has(shown, "Kelvo won't move this: it is a protected personal location."));
    EXPECT_TRUE(has(shown, "[Reveal in Files]"));
    // A refused node has no plan button here at all, unlike its menu in the list, where the item
    // stays and is disabled.
    EXPECT_FALSE(has(shown, "[Add to plan]"));
    EXPECT_FALSE(has(shown, "[Open]"));

    f.model->inspect(Inspected::node(1));
    testing::drainEvents();
    shown = texts(inspector);
    EXPECT_FALSE(has(shown, "Kelvo couldn't read this folder: its permissions keep Kelvo out."));
    ASSERT_TRUE(has(shown, "[Add to plan]"));
    // The button is found by its words and must be visible, since more than one may exist with the
    // same text. The ASSERT above makes sure there is one to click.
    for (auto* button : inspector.findChildren<StyledButton*>())
        if (button->text() == "Add to plan" && button->isVisibleTo(&inspector)) QTest::mouseClick(button, Qt::LeftButton);
    testing::drainEvents();
    EXPECT_TRUE(f.model->basket().selection().contains(f.home + "/Videos"));
    // The texts are collected again, because the earlier list still holds the words from before
    // the click.
    EXPECT_TRUE(has(texts(inspector), "[Remove from plan]"));
    for (auto* button : inspector.findChildren<StyledButton*>())
        if (button->text() == "Open" && button->isVisibleTo(&inspector)) QTest::mouseClick(button, Qt::LeftButton);
    f.model->pool().waitForDone();  // the folder's children are read off the main thread
    testing::drainEvents();
    EXPECT_EQ(f.model->storageMap().mapStack().size(), 2u);
    // Opening a folder clears the inspection, as the node shown was in the list that has just been
    // left.
    EXPECT_EQ(f.model->inspected(), std::nullopt);

    // An id the map doesn't know must lead to the same text as no selection, not to an empty or
    // outdated panel.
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
    // With the fixture's five this gives 205 rows, enough to scroll. They are 1 byte each, so the
    // empty file sorts after them although it was added earlier, and it marks the end of the list
    // below.
    for (std::uint32_t i = 0; i < 200; ++i)
        f.map->nodes.push_back(mapNode(100 + i, 0, f.home + "/extra" + std::to_string(i), 1, MapNodeKind::file));
    ScriptedChooser chooser;
    StoragePage page(*f.context, chooser);
    page.resize(900, 700);
    page.show();
    f.model->cleanup().scanCleanup();
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->cleanup().cleanupState().isDone(); }));
    f.walk();
    doubleClickRow(*page.childList(), 0);
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapStack().size() == 2u; }));
    testing::drainEvents();
    QTest::mouseClick(page.crumbs()[0], Qt::LeftButton);
    // Videos has a single child, so more than 100 children means that home's list has been read
    // again and is in place.
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapChildren().size() > 100u; }));
    testing::drainEvents();
    QScrollBar* bar = page.childList()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // One page at a time with the events drained in between, so that the rows on the way are
    // really drawn and ask for their data.
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        bar->setValue(value);
        testing::drainEvents();
    }
    // Steps of a page can stop short of the maximum, so the end is set on its own.
    bar->setValue(bar->maximum());
    testing::drainEvents();
    auto inView = page.childList()->rowsInView();
    ASSERT_FALSE(inView.empty());
    EXPECT_EQ(page.childList()->rows().index(inView.back()).data(Qt::AccessibleTextRole).toString(), "empty.txt")
        << "scrolled to the end";
    // This proves that the scan reached the engine, without which a count of zero calls on the
    // main thread would say little.
    EXPECT_GE(f.map->scans, 1);
    EXPECT_EQ(f.map->mainThreadCalls, 0);
}

}  // namespace
}  // namespace kelvo::app
