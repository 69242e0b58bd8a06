/*
 * Runs the engine's two scans, the cleanup scan for junk and the storage walk, over a small real
 * home folder built in a scratch directory. The fixture writes two app caches, a document and an
 * installer, then creates an engine on that home. Tests change an engine setting between scans and
 * compare the results: ignoring a path must affect the cleanup scan alone, while the disk access
 * flag must show in both. The tests outside the fixture check the default skips for a walk of the
 * whole disk and a cache folder taken from the environment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "engine/trash/system_trash.h"
#include "test-support/scratch_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

TEST(DefaultSkips, OnlyTheWholeDiskHasThem) {
    const std::vector<std::string> disk = {"/dev", "/proc", "/sys", "/run"};
    EXPECT_EQ(Engine::default_skips("/"), disk);
    // A doubled slash still names the root, so this spelling must give the same list.
    EXPECT_EQ(Engine::default_skips("//"), disk);
    EXPECT_TRUE(Engine::default_skips("/Users").empty());
    EXPECT_TRUE(Engine::default_skips("/home").empty());
}

class EngineScans : public ::testing::Test {
protected:
    // Members initialise in this order and are destroyed in reverse: `home` is built from `dir`,
    // and the engine goes before the folder it works in.
    ScratchDir dir;
    fs::path home = dir / "home";
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        // The two caches hold 50000 bytes each; the ignore test relies on their sum of 100000.
        write_file(home / "Library/Caches/com.example.app/blob", std::string(50000, 'x'));
        write_file(home / "Library/Caches/com.example.other/blob", std::string(50000, 'y'));
        write_file(home / "Documents/letter.txt", "dear");
        write_file(home / "Downloads/setup.dmg", "an installer");
        auto made = Engine::create(home.string(), (dir / "data").string(), std::make_unique<trash::SystemTrash>());
        ASSERT_TRUE(made);
        engine = std::move(*made);
    }

    // Scans anew on each call and flattens the categories, so a setting changed between two calls
    // shows in the second list.
    std::vector<std::string> junk_paths() {
        std::vector<std::string> out;
        for (const auto& category : engine->scan_cleanup(false, CancelToken{}).categories) {
            for (const auto& item : category.items) out.push_back(item.path);
        }
        return out;
    }

    // Walks home anew and searches the children of node 0, the root of the walk. With no Documents
    // among them it records a failure and returns Folder only to have a value.
    tree::NodeKind documents_kind() {
        tree::WalkCounters counters;
        auto walked = engine->scan_storage(home.string(), CancelToken{}, counters);
        EXPECT_TRUE(walked);
        const auto& t = **walked;
        for (tree::NodeId id : t.sorted_children(0)) {
            if (t.node(id)->name == "Documents") return t.node(id)->kind;
        }
        ADD_FAILURE() << "no Documents node";
        return tree::NodeKind::Folder;
    }
};

TEST_F(EngineScans, IgnoredPathsStayOutOfTheJunkScanOnly) {
    const std::string app = (home / "Library/Caches/com.example.app").string();
    auto before = junk_paths();
    ASSERT_NE(std::find(before.begin(), before.end(), app), before.end());

    // The added slash makes the ignored text differ from the scanned path, so a match has to be
    // made on components rather than on characters.
    ASSERT_TRUE(engine->set_ignored(app + "/", true));
    auto after = junk_paths();
    EXPECT_EQ(std::find(after.begin(), after.end(), app), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), (home / "Library/Caches/com.example.other").string()), after.end());

    tree::WalkCounters counters;
    auto walked = engine->scan_storage(home.string(), CancelToken{}, counters);
    ASSERT_TRUE(walked);
    EXPECT_GE((*walked)->node(0)->bytes, 100000u);  // the walk still counts it
}

TEST_F(EngineScans, FullDiskAccessOpensTheLockedLocations) {
    // Linux has no such gate: a new engine enters every folder it can read.
    EXPECT_TRUE(engine->full_disk_access());
    EXPECT_EQ(documents_kind(), tree::NodeKind::Folder);
    const auto granted = engine->scan_cleanup(false, CancelToken{});
    EXPECT_TRUE(granted.needs_access.empty());
    // Downloads/setup.dmg from SetUp is what fills this category.
    EXPECT_TRUE(std::any_of(granted.categories.begin(), granted.categories.end(),
                            [](const auto& category) { return category.id == "installers"; }));

    // The flag goes off, on and off again on one engine, so each scan must follow its present
    // value and not what an earlier scan found.
    engine->set_full_disk_access(false);
    EXPECT_EQ(documents_kind(), tree::NodeKind::NeedsAccess);
    EXPECT_FALSE(engine->scan_cleanup(false, CancelToken{}).needs_access.empty());
    engine->set_full_disk_access(true);
    EXPECT_EQ(documents_kind(), tree::NodeKind::Folder);
    EXPECT_TRUE(engine->scan_cleanup(false, CancelToken{}).needs_access.empty());
    engine->set_full_disk_access(false);
    EXPECT_EQ(documents_kind(), tree::NodeKind::NeedsAccess);
}

// The tool's engine takes the XDG folders of its environment: here the
// scratch XDG_CACHE_HOME, outside the scratch HOME.
TEST(EngineForCurrentUser, TheJunkScanLooksInTheXdgCache) {
    const fs::path cache = std::getenv("XDG_CACHE_HOME");
    // If the two were the same folder, a scan that ignored XDG_CACHE_HOME would pass as well.
    ASSERT_NE(cache, fs::path(std::getenv("HOME")) / ".cache");
    write_file(cache / "com.example.viewer/thumbs", std::string(20000, 't'));
    ScratchDir dir;
    const auto engine = Engine::for_current_user((dir / "data").string());
    ASSERT_TRUE(engine);
    EXPECT_EQ((*engine)->folders().cache, cache.string());
    const auto scan = (*engine)->scan_cleanup(false, CancelToken{});
    // Removed before the assertions, because a failed ASSERT returns at once and would leave the
    // folder in the shared cache. The checks below compare only text the scan already holds.
    fs::remove_all(cache / "com.example.viewer");
    ASSERT_EQ(scan.categories.size(), 1u);
    EXPECT_EQ(scan.categories[0].id, "user_caches");
    ASSERT_EQ(scan.categories[0].items.size(), 1u);
    EXPECT_EQ(scan.categories[0].items[0].path, (cache / "com.example.viewer").string());
}

TEST_F(EngineScans, AStorageWalkOfAMissingRootFails) {
    tree::WalkCounters counters;
    const auto walked = engine->scan_storage((dir / "nothing").string(), CancelToken{}, counters);
    ASSERT_FALSE(walked);
    EXPECT_EQ(walked.error().message, "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace kelvo
