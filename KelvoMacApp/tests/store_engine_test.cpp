// A store calls the engine it was handed when built, only on the pool, and
// answers plainly without one: the storage map's questions for the agent
// tools, on a model whose own engine failed to open.
#include <gtest/gtest.h>

#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/fake_map_engine.h"
#include "KelvoMacApp/tests/model_fixture.h"

namespace kelvo::app {
namespace {

using client::MapNodeKind;
using testing::mapNode;
using testing::waitUntil;

// Gives a map store its own fake engine while the model beside it has none, so an answer can come
// only from the engine handed over. Each store question returns a coroutine task, which finished()
// runs to its end by way of keep() while the event loop turns. The same questions then go to a
// store built with a null engine, which must still complete, with empty answers.
class LockingEngine : public testing::FakeMapEngine {
public:
    std::vector<std::string> lockedLocations() override {
        noteCall();
        return {"/h/Library/Mail"};
    }
};

// The task is taken by value so that it lives in this coroutine's frame across the wait; out must
// outlive the wait.
template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T>* out) {
    T value = co_await task;
    *out = std::move(value);
}

// The outer optional marks completion, apart from the value. A measure() that yields nullopt still
// fills it, so the wait ends. On a timeout the expectation fails and a default T comes back.
template <typename T>
T finished(QCoro::Task<T> task) {
    std::optional<T> out;
    keep(std::move(task), &out);
    EXPECT_TRUE(waitUntil([&] { return out.has_value(); }));
    return out.value_or(T{});
}

TEST(StoreEngineHandle, TheMapStoreAsksTheEngineItWasGivenOffTheMainThread) {
    testing::ModelFixture f;
    // Must be set before make(), which builds the model.
    f.engineFails = true;
    auto model = f.make();
    ASSERT_FALSE(model->hasEngine());

    auto given = std::make_shared<LockingEngine>();
    given->sizes["/h/big"] = 7000;
    given->nodes = {mapNode(0, std::nullopt, "/h", 900), mapNode(1, 0, "/h/big", 700, MapNodeKind::file),
                    mapNode(2, 0, "/h/Library/Mail/x", 200, MapNodeKind::file),
                    mapNode(3, 0, "/h/small", 10, MapNodeKind::file)};
    given->refused["/h/Library/Mail/x"] = "Mail keeps this";
    ObservationRegistrar registrar;
    StorageMapStore store(*model, registrar, given, "/h");

    EXPECT_EQ(finished(store.lockedLocations()), std::vector<std::string>{"/h/Library/Mail"});
    EXPECT_EQ(finished(store.measure("/h/big")), std::optional<std::uint64_t>(7000));
    EXPECT_EQ(finished(store.measure("/h/gone")), std::nullopt);
    // Of the files, 700 and 200 reach the minimum of 100 and 10 does not, so two nodes remain.
    LargeFileList files = finished(store.findLargeFiles(5, 100));
    ASSERT_EQ(files.nodes.size(), 2u);
    EXPECT_EQ(files.nodes[0].path, "/h/big");
    // Refusals run parallel to nodes: none for /h/big at 0, the Mail reason at 1.
    EXPECT_EQ(files.refusals, (std::vector<std::optional<std::string>>{std::nullopt, "Mail keeps this"}));
    EXPECT_EQ(given->largeFilesAsked, (std::pair<std::uint32_t, std::uint64_t>{5, 100}));
    EXPECT_EQ(given->mainThreadCalls.load(), 0);
    EXPECT_EQ(registrar.notifications("largestFiles"), 0) << "a question changes nothing the map shows";

    StorageMapStore without(*model, registrar, nullptr, "/h");
    EXPECT_TRUE(finished(without.lockedLocations()).empty());
    EXPECT_EQ(finished(without.measure("/h/big")), std::nullopt);
    EXPECT_TRUE(finished(without.findLargeFiles(5, 100)).nodes.empty());
}

}  // namespace
}  // namespace kelvo::app
