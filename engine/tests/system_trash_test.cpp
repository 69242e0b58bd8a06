// The system Trash mover against the freedesktop.org Trash of the scratch
// XDG_DATA_HOME, checked with trash-cli as any other tool would see it.

#include "engine/system_trash.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "test-support/scratch_dir.h"

namespace kelvo::trash {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::read_file;
using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

fs::path trash_root() { return fs::path(std::getenv("XDG_DATA_HOME")) / "Trash"; }

std::string trash_list() {
    std::string out;
    FILE* pipe = ::popen("trash-list 2>/dev/null", "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    ::pclose(pipe);
    return out;
}

TEST(SystemTrash, MovesIntoTheHomeTrashWithItsRecord) {
    ScratchDir dir;
    const fs::path item = dir / "report 100%.txt";
    write_file(item, "keep me");
    SystemTrash trash;
    const auto moved = trash.trash(item.string());
    ASSERT_TRUE(moved) << moved.error().message;
    EXPECT_EQ(*moved, (trash_root() / "files" / "report 100%.txt").string());
    EXPECT_FALSE(fs::exists(item));
    EXPECT_EQ(read_file(*moved), "keep me");
    const std::string info = read_file(trash_root() / "info" / "report 100%.txt.trashinfo");
    EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=")) << info;
    EXPECT_NE(info.find("/report%20100%25.txt\nDeletionDate="), std::string::npos) << info;

    // A second item of the same name gets a name of its own.
    write_file(item, "second");
    const auto again = trash.trash(item.string());
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *moved);
    EXPECT_EQ(read_file(*again), "second");
    EXPECT_EQ(read_file(*moved), "keep me");
}

TEST(SystemTrash, AFolderGivenWithATrailingSeparatorKeepsItsName) {
    ScratchDir dir;
    SystemTrash trash;
    for (const char* spelling : {"folder-a/", "folder-b/."}) {
        const std::string name = std::string(spelling).substr(0, 8);
        write_file(dir / name / "inside", "x");
        const auto moved = trash.trash((dir / spelling).string());
        ASSERT_TRUE(moved) << moved.error().message;
        EXPECT_EQ(fs::path(*moved).filename(), name);
        EXPECT_EQ(read_file(fs::path(*moved) / "inside"), "x");
    }
}

TEST(SystemTrash, FailuresSayWhy) {
    ScratchDir dir;
    SystemTrash trash;
    const auto missing = trash.trash((dir / "missing").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");
    const auto not_utf8 = trash.trash((dir / "bad\xFF").string());
    ASSERT_FALSE(not_utf8);
    EXPECT_EQ(not_utf8.error().kind, IoErrorKind::InvalidInput);
    EXPECT_EQ(not_utf8.error().message, "path is not UTF-8");
}

// The whole road: a plan of real files goes to the Trash that trash-list
// reads, shows in the history and comes back intact.
TEST(SystemTrash, PlanToTrashListAndBack) {
    ASSERT_EQ(std::system("command -v trash-list >/dev/null"), 0) << "trash-list (Debian package trash-cli) is needed";
    ScratchDir dir;
    const fs::path home = dir / "home";
    const fs::path cache = home / "Library" / "Caches" / "com.example.app";
    write_file(cache / "blob.bin", std::string(10000, 'x'));
    write_file(home / "Downloads" / "caf\xC3\xA9 setup.iso", "installer");
    auto engine = Engine::create(home.string(), (dir / "data").string(), std::make_unique<SystemTrash>());
    ASSERT_TRUE(engine);
    const std::string folder = cache.string(), iso = (home / "Downloads" / "caf\xC3\xA9 setup.iso").string();
    auto made = (*engine)->make_plan({{folder, "caches", 10000}, {iso, "installers", 9}}, "app");
    ASSERT_EQ(made.plan.items.size(), 2u);
    const auto token = (*engine)->confirm(made.plan.id);
    const auto report = (*engine)->execute(made.plan.id, *token);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->moved.size(), 2u) << (report->skipped.empty() ? "" : report->skipped[0].reason);

    const std::string listed = trash_list();
    EXPECT_NE(listed.find(" " + folder + "\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find(" " + iso + "\n"), std::string::npos) << listed;

    const auto history = (*engine)->batches();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].restorable, 2u);

    const auto back = (*engine)->restore(report->batch_id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->restored.size(), 2u);
    EXPECT_EQ(read_file(cache / "blob.bin"), std::string(10000, 'x'));
    EXPECT_EQ(read_file(iso), "installer");
    const std::string after = trash_list();
    EXPECT_EQ(after.find(folder), std::string::npos) << after;
    EXPECT_EQ(after.find(iso), std::string::npos) << after;
}

}  // namespace
}  // namespace kelvo::trash
