// The storage map of the app model: the walk, browsing and ticking nodes.
#include <gtest/gtest.h>

#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/fake_map_engine.h"
#include "KelvoMacApp/tests/model_fixture.h"

namespace kelvo::app {
namespace {

using client::MapNodeKind;
using testing::mapNode;
using testing::waitUntil;

// Puts a scripted map engine into the model fixture before the model is made, so that whenever the
// fixture's opener runs it answers this engine. `map` keeps a typed handle on the same object,
// which lets a test change nodes, answers and holds after the model exists. The constructor leaves
// a model that has been told its access but has walked nothing yet, so a test that browses has to
// call walk() first.
struct MapFixture : testing::ModelFixture {
    std::shared_ptr<testing::FakeMapEngine> map = std::make_shared<testing::FakeMapEngine>();
    std::unique_ptr<AppModel> model;
    std::string home = std::getenv("HOME");

    MapFixture() {
        engine = map;
        // Ids must equal positions in this vector, because node() looks a node up by index. The
        // sizes add up as in a real tree: Docs 200 and big.iso 100 make home's 300, and a.txt
        // alone makes up the 200 of Docs.
        map->nodes = {
            mapNode(0, std::nullopt, home, 300, MapNodeKind::folder, 2),
            mapNode(1, 0, home + "/Docs", 200, MapNodeKind::folder, 1),
            mapNode(2, 0, home + "/big.iso", 100, MapNodeKind::file),
            mapNode(3, 1, home + "/Docs/a.txt", 200, MapNodeKind::file),
        };
        map->walk = testing::mapSummary(home, 300, 2);
        model = make();
        model->refreshSystem();  // access is granted, as at launch
    }

    // Waits for the end of scanning rather than for done, so it serves walks that fail as well as
    // walks that succeed. The ASSERT returns from this helper alone: after a timeout the failure
    // is recorded, but the calling test runs on.
    void walk(std::optional<std::string> root = std::nullopt) {
        model->storageMap().scanMap(root);
        ASSERT_TRUE(waitUntil([&] { return !model->storageMap().mapState().isScanning(); }));
        testing::drainEvents();
    }
    // Lets a browse's read of the engine finish and its answer arrive.
    void settle() {
        // The pool has to be idle before events are drained; draining first could miss an answer
        // posted by a job that was still running.
        model->pool().waitForDone();
        testing::drainEvents();
    }
    // The reference points into the vector of the fake, so it is good until that vector is
    // reassigned; an id outside the tree throws from at().
    const client::MapNode& node(std::uint32_t id) { return map->nodes.at(id); }
};

TEST(StorageMapWalk, ShowsProgressThenTheRootItsChildrenAndTheLargeFiles) {
    MapFixture f;
    f.map->walkReports = {{1234, 1'500'000}};
    // The walk is held so that the progress text can be seen; an unheld walk could be done before
    // the wait below looked at it.
    f.map->holdWalks();
    f.model->storageMap().scanMap();
    EXPECT_EQ(f.model->storageMap().mapState().text(), "Reading ~…");
    ASSERT_TRUE(waitUntil([&] { return f.model->storageMap().mapState().text() == "1,234 files · 1.5 MB"; }));
    f.map->releaseWalks();
    ASSERT_TRUE(waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    EXPECT_EQ(f.model->storageMap().mapSummary()->files, 2u);
    ASSERT_EQ(f.model->storageMap().mapStack().size(), 1u);
    EXPECT_EQ(f.model->storageMap().mapStack()[0].id, 0u);
    ASSERT_EQ(f.model->storageMap().mapChildren().size(), 2u);
    EXPECT_EQ(f.model->storageMap().mapChildren()[0].name, "Docs");
    EXPECT_EQ(f.map->largeFilesAsked, (std::pair<std::uint32_t, std::uint64_t>{200, 50'000'000}));
    // The fixture's probes answer granted, and refreshSystem() in the constructor read that before
    // any walk began.
    EXPECT_TRUE(f.map->toldGranted);
}

TEST(StorageMapWalk, ASecondRequestDuringAWalkIsDroppedWithItsRoot) {
    MapFixture f;
    // Holding the first walk makes sure that the second request arrives while the first is still
    // under way.
    f.map->holdWalks();
    f.model->storageMap().scanMap("/first");
    f.model->storageMap().scanMap("/second");
    EXPECT_EQ(f.model->storageMap().mapRoot(), "/first");
    EXPECT_EQ(f.model->storageMap().mapState().text(), "Reading /first…");
    f.map->releaseWalks();
    ASSERT_TRUE(waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    // Comparing the whole list shows both that /first was walked once and that /second never
    // reached the engine.
    EXPECT_EQ(f.map->walkedRoots, std::vector<std::string>{"/first"});
}

TEST(StorageMapWalk, AFailureKeepsThePreviousMapAndNamesTheRootWalked) {
    MapFixture f;
    f.walk();
    // Opening Docs makes the stack two deep, so the comparison below can tell a kept map from one
    // that was reset to its root.
    f.model->storageMap().open(f.node(1));
    f.settle();
    // Plain `auto` makes copies, so these hold the state before the failure even if the model
    // changes its own lists.
    auto stack = f.model->storageMap().mapStack();
    auto children = f.model->storageMap().mapChildren();
    f.map->walk = std::unexpected(client::CallError{client::KelvoError::Failed("No such file")});
    f.walk(f.home + "/Gone");
    EXPECT_EQ(f.model->errorMessage(), "Couldn't read ~/Gone: Failed(message: \"No such file\")");
    // A failed walk ends idle rather than done, though the earlier map stays on show.
    EXPECT_TRUE(f.model->storageMap().mapState().isIdle());
    EXPECT_EQ(f.model->storageMap().mapStack(), stack);
    EXPECT_EQ(f.model->storageMap().mapChildren(), children);
    EXPECT_EQ(f.model->storageMap().mapSummary()->root, f.home);
}

TEST(StorageMapWalk, ASuccessfulWalkForgetsAnInspectedNodeOnly) {
    // Ids are positions in the replaced tree: keeping one would inspect,
    // ring and plan a node the person never picked.
    MapFixture f;
    f.walk();
    f.model->inspect(Inspected::node(2));
    f.walk();
    EXPECT_EQ(f.model->inspected(), std::nullopt);

    // A category is named by its own key and not by a position in the tree, so a new walk does not
    // make it stale.
    f.model->inspect(Inspected::category("caches"));
    f.walk();
    EXPECT_EQ(f.model->inspected(), Inspected::category("caches"));

    f.model->inspect(Inspected::node(2));
    f.map->walk = std::unexpected(client::CallError{client::KelvoError::Failed("x")});
    f.walk();
    EXPECT_EQ(f.model->inspected(), Inspected::node(2)) << "a failed walk leaves the tree as it was";
}

TEST(StorageMapBrowsing, OpenGoesDownAndGoUpReturnsWithoutTouchingTheStackAtTheLastCrumb) {
    MapFixture f;
    f.walk();
    f.model->inspect(Inspected::node(2));
    // Neither the stack nor the inspected node may change here, while opening the folder below
    // changes both.
    f.model->storageMap().open(f.node(2));  // a file: no children
    f.settle();
    EXPECT_EQ(f.model->storageMap().mapStack().size(), 1u);
    EXPECT_EQ(f.model->inspected(), Inspected::node(2));

    f.model->storageMap().open(f.node(1));

    f.settle();
    ASSERT_EQ(f.model->storageMap().mapStack().size(), 2u);
    EXPECT_EQ(f.model->storageMap().mapChildren(), std::vector{f.node(3)});
    EXPECT_EQ(f.model->inspected(), std::nullopt);

    // Both counts are read after the open has settled, so the differences below come from goUp(1)
    // alone.
    int stackNotes = f.model->registrar().notifications("mapStack");
    int queries = f.map->childQueries;
    f.model->inspect(Inspected::node(3));
    // goUp() takes an index into the stack: with home at 0 and Docs at 1, 1 is the crumb already
    // on show.
    f.model->storageMap().goUp(1);
    f.settle();
    EXPECT_EQ(f.model->registrar().notifications("mapStack"), stackNotes);
    EXPECT_EQ(f.map->childQueries, queries + 1) << "the last crumb reloads its children";
    EXPECT_EQ(f.model->inspected(), std::nullopt);

    f.model->storageMap().goUp(2);  // past the end

    f.settle();
    EXPECT_EQ(f.model->storageMap().mapStack().size(), 2u);
    f.model->storageMap().goUp(0);
    f.settle();
    EXPECT_EQ(f.model->storageMap().mapStack().size(), 1u);
    EXPECT_EQ(f.model->storageMap().mapChildren().size(), 2u);
    // Checked last so that it covers the walk and all the browsing above it.
    EXPECT_EQ(f.map->mainThreadCalls, 0) << "walked and browsed off the main thread";
}

TEST(StorageMapPlan, TogglesAPathAndSilentlyRefusesWhatTheEngineWouldRefuse) {
    MapFixture f;
    // Refusals are keyed by path, and this one is in place before Docs is toggled below.
    f.map->refused[f.home + "/Docs"] = "it is protected";
    f.walk();
    f.model->storageMap().togglePlan(f.node(2));
    ASSERT_TRUE(f.model->basket().selection().contains(f.home + "/big.iso"));
    EXPECT_EQ(f.model->basket().selection().at(f.home + "/big.iso"), (client::PlanEntry{f.home + "/big.iso", 100, std::nullopt}));
    f.model->storageMap().togglePlan(f.node(2));
    EXPECT_TRUE(f.model->basket().selection().empty());

    f.model->storageMap().togglePlan(f.node(1));
    EXPECT_TRUE(f.model->basket().selection().empty());
    // The refusal leaves no message behind: the empty basket is the sole sign of it.
    EXPECT_EQ(f.model->errorMessage(), std::nullopt);
}

TEST(StorageMapWithoutEngine, DoesNothing) {
    testing::ModelFixture f;
    // Must be set before the opener runs, since the opener reads the flag at the moment it is
    // called.
    f.engineFails = true;
    auto model = f.make();
    model->storageMap().scanMap("/x");
    testing::drainEvents();
    EXPECT_TRUE(model->storageMap().mapState().isIdle());
    EXPECT_NE(model->storageMap().mapRoot(), "/x");
    // The node is a folder that claims three children, so the empty stack cannot be put down to
    // its being a file.
    model->storageMap().open(mapNode(1, 0, "/x/y", 5, MapNodeKind::folder, 3));
    EXPECT_TRUE(model->storageMap().mapStack().empty());
}

}  // namespace
}  // namespace kelvo::app
