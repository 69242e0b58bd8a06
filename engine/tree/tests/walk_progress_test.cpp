// Progress reports, cancelling during a walk, and a failing worker.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/fs/fsmeta.h"
#include "engine/tree/scan_tree.h"
#include "engine/tree/tests/walk_test_support.h"
#include "test-support/fixture_tree.h"
#include "test-support/scratch_dir.h"

namespace kelvo::tree {
namespace {

using Clock = std::chrono::steady_clock;
using kelvo::testing::ScratchDir;

constexpr int kLevels = 12;
constexpr int kFilesPerLevel = 30;
constexpr int kSideFiles = 5;
constexpr std::uint64_t kFiles = kLevels * (kFilesPerLevel + kSideFiles);

// Every entry's facts take a millisecond to read, and the slow tree is a chain
// of folders, each listed only after its parent: a walk of it lasts more than
// 12 * 30 ms however many processors share the work. Beside each link of the
// chain lies a small folder, so every level is walked by a parallel loop.
class SlowEntries {
public:
    SlowEntries() {
        fsmeta::set_placeholder_marker([](std::uint64_t, std::uint64_t) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        });
    }
    ~SlowEntries() { fsmeta::set_placeholder_marker(nullptr); }
};

void build_slow_tree(const ScratchDir& dir) {
    std::vector<kelvo::testing::FixtureEntry> entries;
    std::string level = "chain";
    for (int depth = 0; depth < kLevels; ++depth, level += "/chain") {
        for (int i = 0; i < kFilesPerLevel; ++i) entries.push_back(kelvo::testing::file(level + "/f" + std::to_string(i), 4096));
        for (int i = 0; i < kSideFiles; ++i) entries.push_back(kelvo::testing::file(level + "/side/s" + std::to_string(i), 4096));
    }
    kelvo::testing::build_fixture_tree(dir.path(), entries);
}

TEST(WalkProgressTest, ReportsComeThrottledAndBeforeTheWalkReturns) {
    ScratchDir dir;
    build_slow_tree(dir);
    SlowEntries slow;

    std::mutex lock;
    std::vector<std::pair<Clock::time_point, WalkProgress>> reports;
    std::atomic<bool> returned{false};
    std::atomic<bool> late_report{false};
    const auto start = Clock::now();
    WalkCounters counters;
    auto tree = scan_tree(dir.str(), WalkOptions{}, CancelToken{}, counters, [&](const WalkProgress& p) {
        if (returned.load()) late_report = true;
        const std::lock_guard guard(lock);
        reports.emplace_back(Clock::now(), p);
    });
    returned = true;
    ASSERT_TRUE(tree.has_value());
    const auto elapsed = Clock::now() - start;
    ASSERT_GE(elapsed, std::chrono::milliseconds(300)) << "the slow tree was not slow enough to test reports";

    EXPECT_FALSE(late_report.load());
    ASSERT_FALSE(reports.empty());
    // Not in the first 100 ms, and at most one per 100 ms of walk time.
    EXPECT_GE(reports.front().first - start, std::chrono::milliseconds(100));
    EXPECT_LE(reports.size(), static_cast<std::size_t>(elapsed / std::chrono::milliseconds(100)));
    for (const auto& [when, p] : reports) {
        EXPECT_LE(p.files, counters.files.load());
        EXPECT_LE(p.folders, counters.folders.load());
        EXPECT_LE(p.bytes, counters.bytes.load());
    }
    EXPECT_EQ(counters.files.load(), kFiles);
    EXPECT_EQ(counters.folders.load(), static_cast<std::uint64_t>(2 * kLevels + 1));
}

TEST(WalkProgressTest, CancellingDuringTheWalkStopsItAndKeepsWhatWasCounted) {
    ScratchDir dir;
    build_slow_tree(dir);
    SlowEntries slow;

    CancelToken cancel;
    WalkCounters counters;
    std::atomic<int> reports{0};
    auto tree = scan_tree(dir.str(), WalkOptions{}, cancel, counters, [&](const WalkProgress&) {
        ++reports;
        cancel.cancel();
    });
    ASSERT_TRUE(tree.has_value());
    // Only a folder already being listed when the flag was set can still report.
    EXPECT_GE(reports.load(), 1);
    EXPECT_LE(reports.load(), 2) << "the walk went on after it was cancelled";
    EXPECT_TRUE(tree->cancelled);
    EXPECT_LT(tree->nodes[0].files, kFiles);
    EXPECT_EQ(tree->nodes[0].files, counters.files.load());

    // Down the chain, the first folder entered after the cancel has its own
    // bytes only, no files and no children, and nothing lies below it.
    const auto ids = testing::nodes_by_path(*tree);
    std::string level = dir.str() + "/chain";
    int listed_levels = 0;
    while (ids.contains(level) && tree->nodes[ids.at(level)].files > 0) {
        ++listed_levels;
        level += "/chain";
    }
    ASSERT_LT(listed_levels, kLevels);
    ASSERT_TRUE(ids.contains(level));
    const Node& stopped = tree->nodes[ids.at(level)];
    EXPECT_EQ(stopped.kind, NodeKind::Folder);
    EXPECT_EQ(stopped.bytes, 0u);
    EXPECT_TRUE(stopped.children.empty());
    EXPECT_FALSE(ids.contains(level + "/chain"));
}

TEST(WalkProgressTest, FailingCallbackEndsTheWalkWithAnError) {
    ScratchDir dir;
    build_slow_tree(dir);
    SlowEntries slow;

    WalkCounters counters;
    std::atomic<int> calls{0};
    auto tree = scan_tree(dir.str(), WalkOptions{}, CancelToken{}, counters, [&](const WalkProgress&) {
        ++calls;
        throw std::runtime_error("observer gone");
    });
    ASSERT_FALSE(tree.has_value());
    EXPECT_EQ(calls.load(), 1);
    EXPECT_NE(tree.error().message.find("observer gone"), std::string::npos) << tree.error().message;
    // Stopped early: far fewer files than the tree holds were counted.
    EXPECT_LT(counters.files.load(), kFiles);
}

}  // namespace
}  // namespace kelvo::tree
