// Executions and put-backs killed at random points, round after round: after
// each restart every moved item is in the history, its Trash record and its
// file agree, and in the end everything can be put back. KELVO_CRASH_ROUNDS
// sets the number of rounds (the benchmark runs the long form).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "engine/engine.h"
#include "engine/trash/system_trash.h"
#include "test-support/scratch_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::read_file;
using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

constexpr int kItems = 400;

// Every fourth name is not UTF-8: recovery reads such paths back from the
// run records and the Trash records byte for byte.
std::string item_name(int i) { return (i % 4 == 0 ? std::string("odd\xFF\xFE-") : std::string("item-")) + std::to_string(i); }

int rounds() {
    const char* text = std::getenv("KELVO_CRASH_ROUNDS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 4;
}

// Runs the child and kills it after `delay`, unless it ended before.
void run_and_kill(const std::string& mode, const fs::path& home, const fs::path& data, std::chrono::microseconds delay) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(KELVO_CRASH_CHILD, KELVO_CRASH_CHILD, mode.c_str(), home.c_str(), data.c_str(), nullptr);
        ::_exit(127);
    }
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << "cannot start " << KELVO_CRASH_CHILD;
}

fs::path trash_root() { return fs::path(std::getenv("XDG_DATA_HOME")) / "Trash"; }

// Every item is in its place or, for the history, in the Trash with its record.
void expect_every_item_accounted_for(Engine& engine, const fs::path& items, int round) {
    std::set<std::string> in_trash;
    for (const Batch& batch : engine.batches()) {
        const std::set<std::string> restored(batch.restored.begin(), batch.restored.end());
        for (const MovedItem& item : batch.moved) {
            if (restored.contains(item.original) || !fs::exists(item.trashed)) continue;
            in_trash.insert(item.original);
        }
    }
    for (int i = 0; i < kItems; ++i) {
        const std::string original = (items / item_name(i)).string();
        EXPECT_NE(fs::exists(original), in_trash.contains(original)) << "round " << round << ": " << original;
    }
    if (!fs::exists(trash_root() / "info")) return;
    for (const auto& info : fs::directory_iterator(trash_root() / "info")) {
        const std::string name = info.path().filename().string();
        const fs::path file = trash_root() / "files" / name.substr(0, name.size() - 10);
        EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << "round " << round << ": a record without its item: " << name;
    }
}

TEST(CrashRecovery, KilledRunsLoseNoItemFromTheHistory) {
    ScratchDir dir;
    const fs::path home = dir / "home", data = dir / "data", items = home / "items";
    std::mt19937 random(std::random_device{}());
    // Execution and put-back of this many items take some tens of
    // milliseconds; kills fall anywhere from before the start to after the end.
    std::uniform_int_distribution<int> delay_us(0, 60'000);
    for (int round = 0; round < rounds(); ++round) {
        for (int i = 0; i < kItems; ++i) write_file(items / item_name(i), "item " + std::to_string(i));
        run_and_kill("execute", home, data, std::chrono::microseconds(delay_us(random)));
        {
            // The read-only tool's view writes nothing and shows the history
            // as the next writing engine's recovery makes it.
            auto viewer = Engine::for_current_user(data.string());
            ASSERT_TRUE(viewer);
            const std::vector<Batch> seen = (*viewer)->batches();
            auto engine = Engine::create(home.string(), data.string(), std::make_unique<trash::SystemTrash>());
            ASSERT_TRUE(engine);
            EXPECT_EQ(seen, (*engine)->batches()) << "round " << round;
            expect_every_item_accounted_for(**engine, items, round);
        }
        run_and_kill("restore", home, data, std::chrono::microseconds(delay_us(random)));
        auto engine = Engine::create(home.string(), data.string(), std::make_unique<trash::SystemTrash>());
        ASSERT_TRUE(engine);
        expect_every_item_accounted_for(**engine, items, round);
        for (const Batch& batch : (*engine)->batches()) {
            const auto back = (*engine)->restore(batch.batch_id);
            ASSERT_TRUE(back);
            EXPECT_TRUE(back->failed.empty()) << "round " << round << ": " << back->failed.front().reason;
        }
        for (int i = 0; i < kItems; ++i) {
            EXPECT_EQ(read_file(items / item_name(i)), "item " + std::to_string(i)) << "round " << round;
        }
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
}  // namespace kelvo
