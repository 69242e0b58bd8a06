// File names that are not UTF-8, through the application's engine object: a
// junk scan lists them, a plan of them moves them to the freedesktop Trash,
// the history names them and putting the batch back returns them to their
// places, byte for byte. Shown, such a name reads with U+FFFD.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "engine-interface/tests/client_test_support.h"
#include "test-support/scratch_dir.h"

namespace kelvo::client {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::read_file;
using kelvo::testing::write_file;

// Looks up an item by category id and by its shown name, not its path. The pointer leads into the
// scan passed in, so that scan must outlive it; null means no such item.
const JunkItem* item_named(const JunkScan& scan, const std::string& category, const std::string& name) {
    for (const JunkCategory& c : scan.categories) {
        if (c.id != category) continue;
        for (const JunkItem& item : c.items) {
            if (item.name == name) return &item;
        }
    }
    return nullptr;
}

// Uses lstat so that a symbolic link counts as present even when its target is gone. Any failure
// of the call reads as absent.
bool exists_unfollowed(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

TEST(ClientPathBytes, NamesThatAreNotUtf8GoToTheTrashAndComeBack) {
    const kelvo::testing::ScratchDir scratch;
    const std::string home = (scratch / "home").string();
    // XDG_DATA_HOME must be set, as a null pointer cannot become a std::string. The Trash lies
    // under it and not in the scratch home.
    const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the c, a and c of "cache" would become part of it.
    const std::string cache = home + "/.cache/weird\xFF" "cache";
    const std::string installer = home + "/Downloads/bad\xFF\xFE" "name.AppImage";
    // The two files differ in size and letter, so mixing them up would show in the checks below.
    write_file(cache + "/blob", std::string(4096, 'c'));
    write_file(installer, std::string(8192, 'i'));
    // Installers are offered once they are two weeks old.
    fs::last_write_time(installer, fs::file_time_type::clock::now() - std::chrono::days(30));
    auto engine = testing::open_engine(home, (scratch / "data").string());
    ASSERT_TRUE(engine);

    const JunkScan scan = engine->scanCleanup(false, nullptr);
    const JunkItem* cache_item = item_named(scan, "user_caches", "weird\uFFFD" "cache");
    // Each invalid byte is shown as a U+FFFD of its own: two bytes here, hence two marks, against
    // one in the cache's name.
    const JunkItem* installer_item = item_named(scan, "installers", "bad\uFFFD\uFFFD" "name.AppImage");
    ASSERT_NE(cache_item, nullptr);
    ASSERT_NE(installer_item, nullptr);
    EXPECT_TRUE(cache_item->selected);
    EXPECT_TRUE(installer_item->selected);
    // The path keeps the raw byte that the name has lost, which is why the plan below is made from
    // paths.
    EXPECT_EQ(cache_item->path, cache);
    EXPECT_EQ(installer_item->path, installer);
    EXPECT_EQ(engine->refusal(cache), std::nullopt);
    EXPECT_EQ(engine->pathSize(installer), installer_item->bytes);

    // The plan the application makes of the selection.
    const CleanupPlan plan = engine->makePlan({{cache_item->path, cache_item->bytes, std::string("user_caches")},
                                               {installer_item->path, installer_item->bytes, std::string("installers")}},
                                              "app");
    EXPECT_EQ(plan.rejected, std::vector<PathIssue>{});
    ASSERT_EQ(plan.items.size(), 2u);
    // The plan keeps the order of the selection, cache first; the indexes used on the history
    // below rely on the same order.
    EXPECT_EQ(plan.items[0].path, cache);
    EXPECT_EQ(plan.items[1].path, installer);

    // Only the plan's id is passed, so the paths that get moved are those the engine kept when it
    // made the plan.
    const auto moved = engine->confirmAndExecute(plan.id);
    ASSERT_TRUE(moved) << message_of(moved.error());
    EXPECT_EQ(moved->moved, 2u);
    EXPECT_EQ(moved->skipped, std::vector<PathIssue>{});
    EXPECT_FALSE(exists_unfollowed(cache));
    EXPECT_FALSE(exists_unfollowed(installer));
    // Reading the blob through its new place shows that the folder moved with its contents and
    // kept the raw byte in its name.
    EXPECT_EQ(read_file(trash + "/files/weird\xFF" "cache/blob"), std::string(4096, 'c'));
    EXPECT_TRUE(exists_unfollowed(trash + "/files/bad\xFF\xFE" "name.AppImage"));

    auto history = engine->history();
    // The data directory is new with this test, so the batch just moved is the only one in the
    // history.
    ASSERT_EQ(history.size(), 1u);
    ASSERT_EQ(history[0].moved.size(), 2u);
    EXPECT_EQ(history[0].moved[0].original, cache);
    EXPECT_EQ(history[0].moved[0].trashed, trash + "/files/weird\xFF" "cache");
    EXPECT_EQ(history[0].moved[1].original, installer);
    EXPECT_EQ(history[0].restorable, 2u);

    const auto restored = engine->restore(moved->batchId);
    ASSERT_TRUE(restored) << message_of(restored.error());
    EXPECT_EQ(restored->restored, (std::vector<std::string>{cache, installer}));
    EXPECT_EQ(restored->failed, std::vector<PathIssue>{});
    EXPECT_EQ(read_file(cache + "/blob"), std::string(4096, 'c'));
    EXPECT_EQ(read_file(installer), std::string(8192, 'i'));
    // The earlier history is a copy and does not change with the restore, so it is asked for
    // again.
    history = engine->history();
    EXPECT_EQ(history[0].restored, (std::vector<std::string>{cache, installer}));
    // A batch that was put back stays in the history; its restorable count goes from 2 to 0.
    EXPECT_EQ(history[0].restorable, 0u);
}

}  // namespace
}  // namespace kelvo::client
