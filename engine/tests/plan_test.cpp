/*
 * Takes cleanup plans through their whole life on real files: make_plan sorts requests into items
 * and refusals, confirm hands out a token, execute moves the items to a test trash and journals
 * the batch, and restore puts them back. Execute needs the latest token of its plan, and a plan
 * that has run cannot run again. The fixture's clock reads its `now` member, so tests move time by
 * assigning to it. Some tests change the disk between planning and running, or during the run, to
 * check that only what was planned gets moved.
 */
#include "engine/journal/plan.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <atomic>
#include <climits>
#include <set>
#include <thread>

#include "engine/engine.h"
#include "engine/fs/fsmeta.h"
#include "engine/tests/printers.h"
#include "engine/tests/placeholder_marks.h"
#include "test-support/deep_chain.h"
#include "test-support/scratch_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

// Start time of the fixture's clock, in seconds. Being fixed, it lets tests compare creation and
// expiry times exactly.
constexpr std::int64_t kNow = 1'800'000'000;

// Moves items into a folder of its own; refuses names in `refuse`.
class FolderTrash final : public trash::Trasher {
public:
    FolderTrash(fs::path folder, std::set<std::string> refuse) : folder_(std::move(folder)), refuse_(std::move(refuse)) {
        fs::create_directories(folder_);
    }
    // Moves the item by its open parent folder and bare name, so no path is looked up again: a
    // folder swapped higher up cannot redirect the move, and a very long path is no obstacle.
    // `path` serves only the error message.
    IoResult<std::string> trash_at(const AnchoredPath& item, const std::string& path) override {
        const std::string& name = item.name;
        if (refuse_.contains(name)) return std::unexpected(IoError::other("the Trash refused " + name));
        // The counter keeps equal names apart: two items called `x` become `x-0` and `x-1`.
        // Without it the second rename would silently replace the first file.
        const std::string target = (folder_ / (name + "-" + std::to_string(count_++))).string();
        if (::renameat(item.parent.get(), name.c_str(), AT_FDCWD, target.c_str()) != 0) {
            return std::unexpected(IoError::from_errno(errno, path));
        }
        return target;
    }

private:
    fs::path folder_;
    std::set<std::string> refuse_;
    int count_ = 0;
};

class Plans : public ::testing::Test {
protected:
    ScratchDir dir;
    fs::path home = dir / "home";
    // The engine's clock reads this at every call, so assigning to it moves time for the engine.
    std::int64_t now = kNow;
    std::set<std::string> refuse;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        fs::create_directories(home);
        // The trash refuses the name `stuck`, which gives tests a failing move. The clock captures
        // `this`, which holds because `engine` is declared last and so destroyed first.
        auto made = Engine::create(home.string(), (dir / "data").string(),
                                   std::make_unique<FolderTrash>(dir / "trash", std::set<std::string>{"stuck"}),
                                   Clock{[this] { return now; }});
        ASSERT_TRUE(made);
        engine = std::move(*made);
    }

    std::string file(const std::string& relative, std::string_view contents = "data") {
        write_file(home / relative, contents);
        return (home / relative).string();
    }
    std::vector<std::string> paths(const Plan& plan) {
        std::vector<std::string> out;
        for (const auto& item : plan.items) out.push_back(item.path);
        return out;
    }
    // Confirms and executes in one go, for tests that expect both steps to succeed. Token and
    // expiry tests call the two steps themselves.
    ExecuteReport run(const std::string& id) {
        auto token = engine->confirm(id);
        EXPECT_TRUE(token);
        auto report = engine->execute(id, *token);
        EXPECT_TRUE(report) << report.error().text();
        return *report;
    }
};

TEST_F(Plans, SortsDeduplicatesAndLetsAcceptedFoldersSwallowTheirContents) {
    const std::string folder = (home / "proj" / "build").string();
    const std::string inner = file("proj/build/out.o");
    const std::string sibling = file("proj/build-cache/x");
    const std::string twice = file("notes.txt");
    fs::create_directories(home / "Downloads");
    const std::string download = file("Downloads/setup.iso");
    // The requests come out of order and include a doubled path, a file inside a requested folder,
    // a protected folder with an allowed file in it, and a path that does not exist.
    auto made = engine->make_plan({{sibling, "b", 5},
                                   {inner, "a", 1},
                                   {twice, "first", 7},
                                   {folder + "/", "a", 9},
                                   {twice, "second", 8},
                                   {(home / "Downloads").string(), "d", 3},
                                   {download, "d", 2},
                                   {(home / "gone").string(), std::nullopt, 4}},
                                  "app");
    const Plan& plan = made.plan;
    // Sorting goes by path component, not by text: `-` (0x2D) is below `/` (0x2F), so a text sort
    // would put build-cache/x ahead of build/. The refused Downloads does not swallow the file
    // inside it; only accepted folders do.
    EXPECT_EQ(paths(plan), (std::vector<std::string>{download, twice, folder + "/", sibling}));
    // Of two requests for one path the first wins, with its category and its size: 7, not 8.
    EXPECT_EQ(plan.items[1].category, "first");
    EXPECT_EQ(plan.items[1].bytes, 7u);
    // The sum is 23. The 1 byte asked for out.o is left out because its folder's 9 stands for all
    // its contents.
    EXPECT_EQ(plan.bytes, 2u + 9u + 5u + 7u);
    EXPECT_TRUE(plan.items[2].is_dir);
    EXPECT_EQ(made.rejected, (std::vector<Rejected>{{(home / "Downloads").string(), Refusal::Protected},
                                                    {(home / "gone").string(), Refusal::Missing}}));
    EXPECT_EQ(plan.created, kNow);
    // A plan lives for 1800 seconds, half an hour.
    EXPECT_EQ(plan.expires, kNow + 1800);
    EXPECT_EQ(plan.source, "app");
    EXPECT_EQ(plan.id.size(), 16u);
}

TEST_F(Plans, RefusesPlaceholdersAndProtectedPlacesReachedThroughLinks) {
    const std::string cloud = file("cloud.txt");
    // Must stay alive through make_plan, because its destructor takes all marks away again.
    kelvo::testing::PlaceholderMarks marks;
    marks.mark(cloud);
    file(".ssh/id_ed25519");
    fs::create_directories(home / "work");
    // The link leads back to home, so work/me/.ssh is really home/.ssh. Its text alone does not
    // show that; the folders above the item have to be resolved.
    fs::create_directory_symlink(home, home / "work" / "me");
    auto made = engine->make_plan({{cloud, std::nullopt, 1}, {(home / "work/me/.ssh").string(), std::nullopt, 1}}, "app");
    EXPECT_TRUE(made.plan.items.empty());
    EXPECT_EQ(made.rejected, (std::vector<Rejected>{{cloud, Refusal::CloudPlaceholder},
                                                    {(home / "work/me/.ssh").string(), Refusal::Protected}}));
}

TEST_F(Plans, TheEnginesOwnDataFolderIsNeverPlanned) {
    // Here the data folder sits beside the home; give it a holder inside home too.
    const fs::path data = dir / "data";
    fs::create_directories(home / "share");
    fs::create_directory_symlink(data, home / "share" / "Kelvo");
    write_file(data / "settings.json", "{}");
    // Four ways to reach the data: the folder itself, a file in it, the folder that contains it,
    // and a file reached through the link in home.
    const std::vector<std::string> own = {data.string(), (data / "journal.jsonl").string(), dir.str(),
                                          (home / "share/Kelvo/settings.json").string()};
    std::vector<PlanRequest> requests;
    for (const auto& p : own) requests.push_back({p, std::nullopt, 1});
    const auto made = engine->make_plan(std::move(requests), "mcp:Agent");
    EXPECT_TRUE(made.plan.items.empty());
    ASSERT_EQ(made.rejected.size(), own.size());
    for (const auto& r : made.rejected) EXPECT_EQ(r.reason, Refusal::Protected) << r.path;
}

TEST_F(Plans, ExecutionMovesUnchangedItemsAndJournalsTheBatch) {
    // Each file sits in a folder of its own, a to g, so the path sort keeps this order and the
    // report's lists can be compared whole.
    const std::string kept = file("a/kept.log", "old");
    const std::string rewritten = file("b/rewritten.log", "old");
    const std::string replaced = file("c/replaced.log");
    const std::string deleted = file("d/deleted.log");
    const std::string stuck = file("e/stuck");
    const std::string folder = file("f/folder/inside") , folder_path = (home / "f/folder").string();
    const std::string after_stuck = file("g/after");
    auto made = engine->make_plan({{kept, "logs", 10}, {rewritten, "logs", 20}, {replaced, "x", 30}, {deleted, "x", 40},
                                   {stuck, "x", 50}, {folder_path, "x", 60}, {after_stuck, "x", 70}},
                                  "mcp:Agent");

    // Sets the modification time to second 1'000'000 and leaves the access time alone. Contents
    // and size stay as they were, so the time by itself must count as a change.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, rewritten.c_str(), times, 0), 0);
    // Made before the old one goes, so it cannot get the old inode back.
    write_file(replaced + ".new", "another file");
    fs::rename(replaced + ".new", replaced);
    fs::remove(deleted);
    // A new entry also alters the folder's own modification time, so folders cannot be held to the
    // same time check as files.
    write_file(folder_path + "/new-inside", "the folder changed, which is fine");

    const ExecuteReport report = run(made.plan.id);
    std::vector<std::string> moved;
    for (const auto& m : report.moved) moved.push_back(m.original);
    // g/after comes behind the refused item and is still moved: one refusal does not end the run.
    EXPECT_EQ(moved, (std::vector<std::string>{kept, folder_path, after_stuck}));
    // Adds up the sizes given in the requests, for moved items only: 10 + 60 + 70 = 140.
    EXPECT_EQ(report.bytes, 10u + 60u + 70u);
    EXPECT_EQ(report.skipped, (std::vector<SkippedItem>{{rewritten, "it changed since the plan was made"},
                                                         {replaced, "it changed since the plan was made"},
                                                         {deleted, "it no longer exists"},
                                                         {stuck, "the Trash refused stuck"}}));
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(report.moved[0].trashed));

    const auto history = engine->batches();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].batch_id, report.batch_id);
    EXPECT_EQ(history[0].plan_id, made.plan.id);
    EXPECT_EQ(history[0].source, "mcp:Agent");
    // The journal must give back the same records, in the same order, as the report returned by
    // execute.
    EXPECT_EQ(history[0].moved, report.moved);
    EXPECT_EQ(history[0].skipped, report.skipped);
    EXPECT_EQ(history[0].at, kNow);

    // Running it again is refused: the plan ran once.
    EXPECT_EQ(engine->confirm(made.plan.id).error(), EngineError::unknown_plan());

    const auto back = engine->restore(report.batch_id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->restored, moved);
    EXPECT_EQ(kelvo::testing::read_file(kept), "old");
}

// A folder above the planned items is swapped for a link into ~/.ssh, and
// back, again and again while the plan runs: every move goes through the
// folder the plan checked, so nothing of ~/.ssh leaves.
TEST_F(Plans, AFolderSwappedForALinkMidRunMovesNothingFromWhereItLeads) {
    // Enough items for the run to overlap many swaps of the folder.
    constexpr std::size_t kItems = 3000;
    std::vector<PlanRequest> requests;
    for (std::size_t i = 0; i < kItems; ++i) {
        const std::string name = "f" + std::to_string(i);
        // Both folders hold the same names, so a move that followed the link would succeed and
        // take a file reading `secret`.
        file(".ssh/" + name, "secret");
        requests.push_back({file("cache/dir/" + name, "junk"), "c", 1});
    }
    auto made = engine->make_plan(std::move(requests), "app");
    ASSERT_EQ(made.plan.items.size(), kItems);

    std::atomic<bool> done{false};
    // Each round puts the real folder back before `done` is read again, so the tree has its first
    // shape once the thread is joined.
    std::thread flipper([&] {
        const fs::path folder = home / "cache" / "dir", aside = home / "cache" / "aside", ssh = home / ".ssh";
        while (!done.load()) {
            ::rename(folder.c_str(), aside.c_str());
            ::symlink(ssh.c_str(), folder.c_str());
            // Gives way while the link is in place, so the run has a chance to meet it.
            std::this_thread::yield();
            ::unlink(folder.c_str());
            ::rename(aside.c_str(), folder.c_str());
        }
    });
    const ExecuteReport report = run(made.plan.id);
    done = true;
    // Joined before the checks, so nothing changes the tree while they read it.
    flipper.join();

    std::size_t protected_gone = 0;
    for (std::size_t i = 0; i < kItems; ++i) protected_gone += !fs::exists(home / ".ssh" / ("f" + std::to_string(i)));
    EXPECT_EQ(protected_gone, 0u);
    // The contents tell the source apart: `junk` came from the planned folder, `secret` would have
    // come through the link.
    for (const auto& moved : report.moved) EXPECT_EQ(kelvo::testing::read_file(moved.trashed), "junk") << moved.original;
    // How many items move depends on timing, so only the sum is fixed: each item ends up either
    // moved or skipped.
    EXPECT_EQ(report.moved.size() + report.skipped.size(), kItems);
}

// An item whose path is longer than the system takes in one call is planned,
// moved and put back like any other, never taken for missing.
TEST_F(Plans, ItemsBeyondThePathLimitArePlannedMovedAndPutBack) {
    // With its slash each level adds 251 bytes. For a PATH_MAX of 4096 that makes 4096 / 251 + 1 =
    // 17 levels and 4267 bytes, past the limit, while each single name stays within the usual 255.
    const std::string name(250, 'd');
    ASSERT_TRUE(kelvo::testing::make_deep_chain(home.string(), PATH_MAX / 251 + 1, name));
    std::string item = home.string();
    for (int i = 0; i < PATH_MAX / 251 + 1; ++i) item += "/" + name;
    item += "/deep.bin";
    auto made = engine->make_plan({{item, "c", 4096}}, "app");
    EXPECT_TRUE(made.rejected.empty());
    ASSERT_EQ(made.plan.items.size(), 1u);
    const ExecuteReport report = run(made.plan.id);
    ASSERT_EQ(report.moved.size(), 1u) << report.skipped.front().reason;
    const auto back = engine->restore(report.batch_id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->restored, std::vector<std::string>{item});
    kelvo::testing::remove_deep_chain(home.string(), name);
}

TEST_F(Plans, TokensAreOneTimeAndOnlyTheLatestCounts) {
    // Tokens do not depend on the items, so an empty plan will do.
    auto made = engine->make_plan({}, "app");
    const auto first = engine->confirm(made.plan.id);
    const auto second = engine->confirm(made.plan.id);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 32u);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(engine->execute(made.plan.id, *first).error(), EngineError::not_confirmed());
    // 31 of the 32 characters must not pass. Neither failed attempt uses up the second token,
    // which still works below.
    EXPECT_EQ(engine->execute(made.plan.id, second->substr(0, 31)).error(), EngineError::not_confirmed());
    const auto report = engine->execute(made.plan.id, *second);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->moved.empty() && report->skipped.empty());
    EXPECT_EQ(report->bytes, 0u);
    // The answer is not_confirmed although the plan is gone too: a spent token is refused before
    // the missing plan is reported.
    EXPECT_EQ(engine->execute(made.plan.id, *second).error(), EngineError::not_confirmed());
    ASSERT_EQ(engine->batches().size(), 1u);  // an empty plan still journals its batch
    EXPECT_EQ(engine->confirm("0000000000000000").error().text(), "no plan with that id (it may have expired or already run)");
}

TEST_F(Plans, ExpiryIsExactToTheSecond) {
    auto on_time = engine->make_plan({}, "app");
    auto late = engine->make_plan({}, "app");
    const auto on_time_token = engine->confirm(on_time.plan.id);
    // Both tokens are taken while the plans are fresh, since confirm itself refuses an expired
    // plan.
    const auto late_token = engine->confirm(late.plan.id);
    // The last second is included: at kNow + 1800 the plan still runs, one second later it does
    // not.
    now = kNow + 1800;
    EXPECT_TRUE(engine->execute(on_time.plan.id, *on_time_token));
    now = kNow + 1801;
    EXPECT_EQ(engine->confirm(late.plan.id).error().text(), "the plan expired; make a new one");
    EXPECT_EQ(engine->execute(late.plan.id, *late_token).error(), EngineError::plan_expired());
    // The refused attempt above used up the token, so the same call now gives a different error.
    EXPECT_EQ(engine->execute(late.plan.id, *late_token).error(), EngineError::not_confirmed());
}

TEST_F(Plans, MakingAPlanDropsExpiredOnes) {
    auto old = engine->make_plan({}, "app");
    now = kNow + 1801;
    EXPECT_EQ(engine->confirm(old.plan.id).error(), EngineError::plan_expired());  // refused, still stored
    // Making any plan clears out the expired ones, which turns the answer for the old id from
    // expired to unknown.
    engine->make_plan({}, "app");
    EXPECT_EQ(engine->confirm(old.plan.id).error(), EngineError::unknown_plan());
}

TEST_F(Plans, AFailedJournalAppendFailsTheExecution) {
    const std::string item = file("x.log");
    auto made = engine->make_plan({{item, std::nullopt, 1}}, "app");
    fs::create_directories(dir / "data" / "journal.jsonl");  // cannot be opened for appending
    const auto token = engine->confirm(made.plan.id);
    // The journal is written after the move, so an error from execute does not mean that nothing
    // was moved.
    const auto report = engine->execute(made.plan.id, *token);
    ASSERT_FALSE(report);
    EXPECT_EQ(report.error().kind, EngineError::Kind::Io);
    EXPECT_EQ(report.error().text(), "Is a directory (os error 21)");
    EXPECT_FALSE(fs::exists(item));  // the item stays in the Trash
}

}  // namespace
}  // namespace kelvo
