// The notification rule of tracked fields and the coalesced refresh.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/tests/event_loop.h"

namespace kelvo::app {
namespace {

using testing::drainEvents;

// The registrar comes first because each tracked field takes a reference to it: members are built
// in this order and destroyed in reverse, so it outlives them.
struct Fields {
    ObservationRegistrar registrar;
    Tracked<int> page{registrar, "page", 0};
    Tracked<std::optional<std::string>> inspected{registrar, "inspected"};
    Tracked<std::map<std::string, int>> selection{registrar, "selection"};
    Tracked<std::vector<int>> list{registrar, "list"};
};

TEST(TrackedField, NotifiesOnlyWholeValuesThatDifferButEveryInPlaceChange) {
    Fields fields;
    // All three values equal what the fields already hold, so set() compares, finds no difference
    // and stays silent.
    fields.page.set(0);
    fields.inspected.set(std::nullopt);
    fields.list.set({});
    EXPECT_EQ(fields.registrar.notifications("page"), 0);
    EXPECT_EQ(fields.registrar.notifications("inspected"), 0);
    EXPECT_EQ(fields.registrar.notifications("list"), 0);

    fields.page.set(3);
    fields.inspected.set(std::string("a"));  // empty to present differs
    fields.list.set({1, 2});
    fields.list.set({1, 2});  // element by element equal
    EXPECT_EQ(fields.registrar.notifications("page"), 1);
    EXPECT_EQ(fields.registrar.notifications("inspected"), 1);
    EXPECT_EQ(fields.registrar.notifications("list"), 1);

    // Removing an entry that is not there still notifies.
    fields.selection.edit([](auto& entries) { entries.erase("missing"); });
    fields.selection.edit([](auto& entries) { entries["a"] = 1; });
    EXPECT_EQ(fields.registrar.notifications("selection"), 2);
}

TEST(Observer, RefreshesOnceForChangesInOneTurnAndSeesThemAll) {
    Fields fields;
    int refreshes = 0;
    std::pair<int, std::optional<std::string>> seen;
    // The callback only counts. It doesn't read the fields again, so a test has to call track()
    // itself to renew what the observer follows.
    Observer view([&] { ++refreshes; });
    auto read = [&] { seen = {fields.page.get(), fields.inspected.get()}; };
    view.track(read);

    fields.page.set(2);
    fields.inspected.set(std::string("cache"));
    EXPECT_EQ(refreshes, 0) << "the refresh waits for the next turn";
    drainEvents();
    EXPECT_EQ(refreshes, 1);
    // Reading again after the refresh must show both changes, since the single refresh stands for
    // the two of them.
    view.track(read);
    EXPECT_EQ(seen.first, 2);
    EXPECT_EQ(seen.second, "cache");
}

TEST(Observer, IgnoresFieldsItDidNotReadAndEqualAssignments) {
    Fields fields;
    int refreshes = 0;
    Observer view([&] { ++refreshes; });
    view.track([&] { (void)fields.page.get(); });

    fields.list.set({4});
    // The page was read, but 0 is its current value, so this set() sends nothing; the list does
    // change but was never read.
    fields.page.set(0);
    drainEvents();
    EXPECT_EQ(refreshes, 0);
}

TEST(Observer, SubscriptionsFollowTheLatestRead) {
    Fields fields;
    int refreshes = 0;
    bool readList = true;
    Observer view([&] { ++refreshes; });
    auto read = [&] {
        if (readList) (void)fields.list.get();
        (void)fields.page.get();
    };
    view.track(read);
    readList = false;
    // Each track() replaces the earlier subscriptions. If they piled up, the list change below
    // would still cause a refresh.
    view.track(read);  // no longer reads the list
    fields.list.set({9});
    drainEvents();
    EXPECT_EQ(refreshes, 0);
    fields.page.set(1);
    drainEvents();
    EXPECT_EQ(refreshes, 1);
}

TEST(Observer, NestedTracksKeepTheirOwnReads) {
    Fields fields;
    int outerRefreshes = 0;
    int innerRefreshes = 0;
    Observer outer([&] { ++outerRefreshes; });
    Observer inner([&] { ++innerRefreshes; });
    outer.track([&] {
        (void)fields.page.get();
        // Reads belong to the innermost track() that is running, so the list goes to the inner
        // observer and the outer one must not refresh for it.
        inner.track([&] { (void)fields.list.get(); });
    });
    fields.list.set({1});
    drainEvents();
    EXPECT_EQ(innerRefreshes, 1);
    EXPECT_EQ(outerRefreshes, 0);
}

TEST(Observer, ADestroyedObserverIsNotCalled) {
    Fields fields;
    int refreshes = 0;
    auto view = std::make_unique<Observer>([&] { ++refreshes; });
    view->track([&] { (void)fields.page.get(); });
    fields.page.set(5);
    // The refresh for page 5 is already waiting when the observer goes, so destroying it has to
    // cancel that call as well as the subscription. The later change to 6 tests the subscription.
    view.reset();
    drainEvents();
    fields.page.set(6);
    drainEvents();
    EXPECT_EQ(refreshes, 0);
}

}  // namespace
}  // namespace kelvo::app
