// The plan basket alone: what ticks, what never does, and what a new scan
// or a run leaves in it.
#include <gtest/gtest.h>

#include "KelvoMacApp/model/plan_basket.h"
#include "KelvoMacApp/tests/fake_engine.h"
#include "KelvoMacApp/tests/fake_map_engine.h"

namespace kelvo::app {
namespace {

using client::CategoryAction;
using client::CategoryGroup;
using testing::junkCategory;
using testing::junkItem;
using testing::mapNode;

// Each test gets a fresh basket over two categories. The caches items start with their default
// tick off, while the advice item has its default on, so only the category's adviceOnly action can
// keep it out. The registrar is declared before the basket because the basket is constructed with
// it and must be destroyed first.
struct BasketFixture {
    ObservationRegistrar registrar;
    PlanBasket basket{registrar};
    client::JunkCategory caches = junkCategory("caches", CategoryGroup::system,
                                               {junkItem("/h/c/a", 10, false), junkItem("/h/c/b", 20, false)});
    client::JunkCategory advice =
        junkCategory("advice", CategoryGroup::downloads, {junkItem("/h/d/a", 5, true)}, CategoryAction::adviceOnly);
};

TEST(PlanBasket, ACategoryTicksWholeThenUnticksWholeAndAdviceNeverTicks) {
    BasketFixture f;
    f.basket.toggle(f.caches.items[0], f.caches);
    EXPECT_EQ(f.basket.checkState(f.caches), CheckState::mixed);
    EXPECT_EQ(f.basket.selectedBytes(f.caches), 10u);
    // One of two items is ticked here, and toggling a mixed category fills it up rather than
    // emptying it: 10 bytes become 10 + 20 = 30. The next toggle, from fully on, clears it.
    f.basket.toggle(f.caches);
    EXPECT_EQ(f.basket.checkState(f.caches), CheckState::on);
    EXPECT_EQ(f.basket.planBytes(), 30u);
    EXPECT_EQ(f.basket.selection().at("/h/c/b").category, "caches");
    f.basket.toggle(f.caches);
    EXPECT_EQ(f.basket.checkState(f.caches), CheckState::off);

    // The count is taken here so that both calls, the whole category and its single item, must
    // leave it unchanged.
    int before = f.registrar.notifications("selection");
    f.basket.toggle(f.advice);
    f.basket.toggle(f.advice.items[0], f.advice);
    EXPECT_TRUE(f.basket.selection().empty());
    EXPECT_EQ(f.registrar.notifications("selection"), before) << "advice only never ticks, silently";
}

TEST(PlanBasket, AMapNodeTicksUnlessRefusedAndUnticksEvenWhenRefused) {
    BasketFixture f;
    auto node = mapNode(3, 0, "/h/big.iso", 100, client::MapNodeKind::file);
    // The second argument says the node is refused. It blocks a new tick, but the last toggle
    // shows that it doesn't block removing one.
    f.basket.toggle(node, true);
    EXPECT_FALSE(f.basket.contains("/h/big.iso"));
    f.basket.toggle(node, false);
    EXPECT_EQ(f.basket.selection().at("/h/big.iso"),
              (client::PlanEntry{.path = "/h/big.iso", .bytes = 100, .category = std::nullopt}));
    f.basket.toggle(node, true);
    EXPECT_FALSE(f.basket.contains("/h/big.iso")) << "a tick placed earlier can always be taken off";
}

TEST(PlanBasket, AScanResetsItsOwnPathsAndARunDropsWhatMoved) {
    BasketFixture f;
    f.basket.toggle(f.caches.items[1], f.caches);
    f.basket.toggle(mapNode(1, 0, "/h/node", 7), false);
    client::JunkScan scan;
    scan.categories = {junkCategory("caches", CategoryGroup::system,
                                    {junkItem("/h/c/a", 10, true), junkItem("/h/c/b", 20, false)}),
                       f.advice};
    // Until now b and the node are ticked by hand. The scan resets the paths it lists, so a goes
    // on by its default and b goes off, while /h/node isn't in the scan and stays.
    f.basket.takeScan(scan);
    EXPECT_EQ(f.basket.entries(), (std::vector<client::PlanEntry>{
                                      {.path = "/h/c/a", .bytes = 10, .category = "caches"},
                                      {.path = "/h/node", .bytes = 7, .category = std::nullopt},
                                  }))
        << "the scan's own defaults, the map's tick kept, advice never";

    int before = f.registrar.notifications("selection");
    f.basket.dropMoved({"/h/elsewhere"});
    EXPECT_EQ(f.registrar.notifications("selection"), before) << "nothing dropped, nobody told";
    f.basket.dropMoved({"/h/c/a"});
    // The plan held 10 + 7 = 17 bytes, and the moved path takes 10 with it.
    EXPECT_EQ(f.basket.planBytes(), 7u);
    f.basket.clear();
    EXPECT_TRUE(f.basket.selection().empty());
}

}  // namespace
}  // namespace kelvo::app
