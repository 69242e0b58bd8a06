// The engine object outlives the application's object while a call made
// through it is still running.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "engine-interface/tests/client_test_support.h"
#include "test-support/scratch_dir.h"

namespace kelvo::client {
namespace {

TEST(ClientLifetime, ACallInProgressKeepsTheEngineAliveAfterTheApplicationLetGo) {
    const kelvo::testing::ScratchDir home;
    const std::string cache = (home / "Library/Caches/com.example.lifetime").string();
    kelvo::testing::write_file(cache + "/blob", std::string(8192, 'x'));
    auto engine = testing::open_engine(home.str(), (home / ".data").string());
    ASSERT_TRUE(engine);

    std::promise<void> reporting, released;
    std::shared_future<void> may_go_on = released.get_future().share();
    std::atomic<bool> first{true};
    auto observer = std::make_shared<testing::RecordingObserver>();
    observer->on_sized = [&](std::uint64_t) {
        if (!first.exchange(false)) return;
        reporting.set_value();
        may_go_on.wait();
    };

    JunkScan scan;
    std::thread caller([&, raw = engine.get()] { scan = raw->scanCleanup(false, observer); });
    reporting.get_future().wait();
    engine.reset();  // the application lets go in the middle of the scan
    released.set_value();
    caller.join();

    bool found = false;
    for (const JunkCategory& category : scan.categories) {
        for (const JunkItem& item : category.items) found = found || item.path == cache;
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace kelvo::client
