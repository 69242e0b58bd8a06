/*
 * Runs scan_categories over a made-up home folder and checks which items come out, in what order,
 * with which selection and note. The fixture's constructor writes the tree, scan() runs over it
 * with a fixed clock, and summary() checks totals and fixed fields before reducing the result to
 * what can be listed by hand. One test pins the complete result; later ones vary the locked
 * places, ignored paths, cancellation, progress callback, worker count or the tree. The last test
 * builds a tree of its own and compares sizes with path_size.
 */
#include "engine/cleanup/scanner.h"

#include <gtest/gtest.h>

#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <stdexcept>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/cleanup/category_table.h"
#include "engine/cleanup/project_constants.h"
#include "engine/cleanup/tests/fake_home.h"
#include "engine/fs/fsmeta.h"
#include "engine/guard/privacy.h"
#include "engine/tree/path_size.h"
#include "engine/tests/placeholder_marks.h"
#include "engine/base/utf8.h"
#include "test-support/fixture_tree.h"
#include "test-support/scratch_dir.h"

namespace kelvo::cleanup {
namespace {

using testing::FakeHome;
using testing::kDay;

// Both the fake home and the scan's clock get this value, so ages come out exact on any day the
// test runs: old.log, ten days old, lies past the 7-day limit and new.log, two days old, within
// it.
constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::size_t kKiB = 1024;
const std::string kDot = " \xC2\xB7 ";

// The part of a CleanupItem worth writing out by hand. The path is relative so that expected lists
// hold wherever the fake home lies, and bytes are left out because summary() checks them against
// the disk.
struct Item {
    std::string relative;
    std::string name;
    bool selected;
    std::optional<std::string> note;
    bool operator==(const Item&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Item& i) {
    return out << "{" << i.relative << ", " << i.name << ", " << i.selected << ", " << i.note.value_or("-") << "}";
}

struct Category {
    std::string id;
    std::vector<Item> items;  // largest first
};

// A home with something in every category, sizes that differ so that the
// largest-first order is fixed, and ages around the selection thresholds.
class ScannerTest : public ::testing::Test {
protected:
    ScannerTest() : home_(kNow), safety_(home_.home()) {
        auto& h = home_;
        h.file("Library/Caches/com.apple.Safari/cache.db", 8 * kKiB, 0);
        h.file("Library/Caches/com.google.Chrome/data", 40 * kKiB, 0);
        h.file("Library/Caches/com.apple.akd/x", 4 * kKiB, 0);          // excluded
        h.file("Library/Caches/Homebrew/downloads/x", 100 * kKiB, 0);  // a package cache, not an app cache
        h.file("Library/Caches/Photos.photoslibrary/x", 4 * kKiB, 0);  // refused by the path guard
        h.file("Library/Caches/JetBrains/IntelliJIdea/x", 12 * kKiB, 0);
        // The larger of the two logs is the one that stays unselected, so the expected list puts
        // new.log first: size sets the order, selection does not.
        h.file("Library/Logs/old.log", 16 * kKiB, 10 * kDay);
        h.file("Library/Logs/new.log", 20 * kKiB, 2 * kDay);
        h.file("Library/Logs/empty.log", 0, 30 * kDay);                // zero bytes: never an item
        h.folder("Library/Caches/com.example.empty", 30 * kDay);       // no files: never an item, whatever a folder allocates
        h.file("Library/Application Support/MobileSync/Backup/dev1/Manifest.db", 24 * kKiB, 30 * kDay);
        h.file("Library/Application Support/MobileSync/Backup/dev2/Manifest.db", 28 * kKiB, 5 * kDay);
        h.file("Library/iTunes/iPhone Software Updates/iPhone_17.ipsw", 32 * kKiB, 3 * kDay);
        h.file("Library/Containers/com.apple.mail/Data/Library/Mail Downloads/A1/bill.pdf", 36 * kKiB, 40 * kDay);
        h.file("Library/Containers/com.apple.mail/Data/Library/Mail Downloads/B2/note.pdf", 4 * kKiB, kDay);
        h.file(".Trash/old.txt", 44 * kKiB, 90 * kDay);
        // The upper-case ending must still count as an installer. At 20 days it is past the 14-day
        // limit, while new.pkg at one day is not.
        h.file("Downloads/Setup.DMG", 48 * kKiB, 20 * kDay);
        h.file("Downloads/new.pkg", 52 * kKiB, kDay);
        // Old enough to be selected, but its last ending is not an installer's, so it must not
        // show up at all.
        h.file("Downloads/archive.dmg.part", 4 * kKiB, 20 * kDay);
        h.file("Library/Developer/Xcode/DerivedData/App-abc/Build/x.o", 56 * kKiB, 0);
        // A modification time two days ahead of the clock. The age must not turn negative in the
        // note: the scan reports 0 days and leaves the folder unselected.
        h.file("Library/Developer/Xcode/DerivedData/Future-xyz/x.o", 6 * kKiB, -2 * kDay);
        h.file("Library/Developer/Xcode/DerivedData/ModuleCache.noindex/m", 4 * kKiB, 0);
        h.file("Library/Developer/Xcode/Archives/2024-01-02/App 1.xcarchive/Info.plist", 60 * kKiB, 100 * kDay);
        h.file("Library/Developer/Xcode/Archives/2024-03-04/App 2.xcarchive/Info.plist", 64 * kKiB, 10 * kDay);
        // Here the newer folder is the smaller one, so the note on 17.0 can only come from its
        // age. For backups and archives the newest is also the largest and would not tell the two
        // apart.
        h.file("Library/Developer/Xcode/iOS DeviceSupport/17.0/Symbols/x", 68 * kKiB, 5 * kDay);
        h.file("Library/Developer/Xcode/iOS DeviceSupport/16.0/Symbols/x", 72 * kKiB, 50 * kDay);
        h.file("Library/Developer/CoreSimulator/Caches/dyld/x", 76 * kKiB, 0);
        h.file(".npm/_cacache/index-v5/x", 80 * kKiB, 0);
        h.file("Library/pnpm/store/v3/x", 84 * kKiB, 0);
        h.file("Library/Application Support/Code/CachedData/x", 88 * kKiB, 0);
        h.file("Library/Android/sdk/system-images/android-34/x", 92 * kKiB, 0);
        h.file(".orbstack/data/disk.img", 96 * kKiB, 0);
        h.file(".ollama/models/blobs/x", 104 * kKiB, 0);
        h.file(".cache/huggingface/hub/models--gpt2/x", 108 * kKiB, 0);
        // The project's age comes from files outside the build folder, such as this one:
        // node_modules is written with age 0, yet the note must say 40 days.
        h.file("Projects/shop/package.json", 4 * kKiB, 40 * kDay);
        h.file("Projects/shop/node_modules/left-pad/index.js", 112 * kKiB, 0);
        // Older than shop, yet its .venv is expected unselected while shop's node_modules is
        // selected, so age alone does not decide.
        h.file("Projects/ml/pyproject.toml", 4 * kKiB, 50 * kDay);
        h.file("Projects/ml/.venv/lib/x", 116 * kKiB, 0);
        h.file("Projects/fresh/Cargo.toml", 4 * kKiB, 3 * kDay);
        h.file("Projects/fresh/target/debug/x", 120 * kKiB, 0);
        h.file("Documents/thesis/Cargo.toml", 4 * kKiB, 3 * kDay);
        h.file("Documents/thesis/target/x", 4 * kKiB, 0);
        h.settle();
    }

    // Fixes everything but what a test wants to vary. The clock always answers kNow, the moment
    // the fixture's ages count from; with the real time the ages, and with them the notes, would
    // differ from run to run.
    ScanResult scan(bool include_projects, const std::vector<std::string>& locked = {}, const PathSet& ignored = {},
                    const CancelToken& cancel = CancelToken(), const SizingProgress& progress = {}) {
        return scan_categories(home_.folders(), safety_, ignored, locked, include_projects, cancel, progress,
                               Clock{[] { return kNow; }});
    }

    // Checks every category's fixed fields, item sizes and sums, and returns
    // what is left to compare: ids with their items.
    std::vector<Category> summary(const ScanResult& result) {
        std::vector<Category> out;
        for (const CategoryResult& category : result.categories) {
            SCOPED_TRACE(category.id);
            if (category.id == kProjectBuildId) {
                EXPECT_EQ(category.name, kProjectBuildName);
                EXPECT_EQ(category.group, CategoryGroup::Developer);
                EXPECT_EQ(category.safety, JunkSafety::Regenerates);
                EXPECT_EQ(category.action, CategoryAction::MoveToTrash);
                EXPECT_EQ(category.explain, kProjectBuildExplain);
            } else {
                const auto row = std::find_if(kCategories.begin(), kCategories.end(),
                                              [&](const CategoryDef& def) { return def.id == category.id; });
                EXPECT_NE(row, kCategories.end());
                // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so
                // the skip is explicit. It keeps the end iterator from being dereferenced, and
                // since the category is then missing from the output, the caller's size check
                // fails too.
                if (row == kCategories.end()) continue;
                EXPECT_EQ(category.name, row->name);
                EXPECT_EQ(category.group, row->group);
                EXPECT_EQ(category.safety, row->safety);
                EXPECT_EQ(category.action, row->action);
                EXPECT_EQ(category.explain, row->explain);
            }
            std::uint64_t bytes = 0, selected = 0;
            Category summary{category.id, {}};
            for (const CleanupItem& item : category.items) {
                // Cuts off the home path and the slash after it: with a home of /h, two
                // characters, /h/.Trash/old.txt is cut at index 3 and leaves .Trash/old.txt.
                const std::string relative = item.path.substr(home_.home().size() + 1);
                EXPECT_EQ(item.bytes, home_.walked_bytes(relative)) << relative;
                EXPECT_GE(item.files, 1u);
                bytes += item.bytes;
                if (item.selected) selected += item.bytes;
                summary.items.push_back({relative, item.name, item.selected, item.note});
            }
            EXPECT_EQ(category.bytes, bytes);
            EXPECT_EQ(category.selected_bytes, selected);
            out.push_back(std::move(summary));
        }
        return out;
    }

    // Must stay declared before safety_: members are initialised in declaration order, and safety_
    // takes its path from home_.home().
    FakeHome home_;
    safety::Safety safety_;
};

// Expected on com.apple.Safari. com.google.Chrome sits in the same folder with the same age and is
// selected without a note, so the difference does not come from age.
const std::string kApple = "Apple's own cache: not selected by default";

// Pins the whole result, absences included: the excluded cache, the Photos library, the empty log
// and folder, the .part download and ModuleCache.noindex must be missing. Homebrew and JetBrains
// may appear only under their specific categories, not as user caches. Within a category items run
// from large to small, so thesis with 4 KiB closes the project list after 120, 116 and 112 KiB.
TEST_F(ScannerTest, FullScanInCategoryOrderWithDefaultSelection) {
    const ScanResult result = scan(true);
    EXPECT_TRUE(result.needs_access.empty());
    const std::vector<Category> categories = summary(result);
    const std::vector<Category> expected = {
        {"user_caches",
         {{"Library/Caches/com.google.Chrome", "com.google.Chrome", true, std::nullopt},
          {"Library/Caches/com.apple.Safari", "com.apple.Safari", false, kApple}}},
        {"user_logs",
         {{"Library/Logs/new.log", "new.log", false, "Changed in the last 7 days"},
          {"Library/Logs/old.log", "old.log", true, std::nullopt}}},
        {"ios_backups",
         {{"Library/Application Support/MobileSync/Backup/dev2", "dev2", false, "Newest"},
          {"Library/Application Support/MobileSync/Backup/dev1", "dev1", false, std::nullopt}}},
        {"ios_updates",
         {{"Library/iTunes/iPhone Software Updates/iPhone_17.ipsw", "iPhone_17.ipsw", true, std::nullopt}}},
        {"mail_downloads",
         {{"Library/Containers/com.apple.mail/Data/Library/Mail Downloads/A1", "A1", true, std::nullopt},
          {"Library/Containers/com.apple.mail/Data/Library/Mail Downloads/B2", "B2", false,
           "Changed in the last 30 days"}}},
        {"trash", {{".Trash/old.txt", "old.txt", false, std::nullopt}}},
        {"installers",
         {{"Downloads/new.pkg", "new.pkg", false, "Changed in the last 14 days"},
          {"Downloads/Setup.DMG", "Setup.DMG", true, std::nullopt}}},
        {"xcode_derived_data",
         {{"Library/Developer/Xcode/DerivedData/App-abc", "App-abc", true, std::nullopt},
          {"Library/Developer/Xcode/DerivedData/Future-xyz", "Future-xyz", false, "Changed in the last 0 days"}}},
        {"xcode_archives",
         {{"Library/Developer/Xcode/Archives/2024-03-04/App 2.xcarchive", "App 2.xcarchive", false, "Newest"},
          {"Library/Developer/Xcode/Archives/2024-01-02/App 1.xcarchive", "App 1.xcarchive", false,
           std::nullopt}}},
        {"xcode_device_support",
         {{"Library/Developer/Xcode/iOS DeviceSupport/16.0", "16.0", true, std::nullopt},
          {"Library/Developer/Xcode/iOS DeviceSupport/17.0", "17.0", false, "Newest: kept by default"}}},
        {"simulator_caches", {{"Library/Developer/CoreSimulator/Caches/dyld", "dyld", true, std::nullopt}}},
        {"package_caches",
         {{"Library/Caches/Homebrew", "Homebrew", true, std::nullopt},
          {"Library/pnpm/store", "pnpm", true, std::nullopt},
          {".npm/_cacache", "npm", true, std::nullopt}}},
        {"editor_caches",
         {{"Library/Application Support/Code/CachedData", "VS Code cached data", true, std::nullopt},
          {"Library/Caches/JetBrains/IntelliJIdea", "IntelliJIdea", true, std::nullopt}}},
        {"android_sdk", {{"Library/Android/sdk/system-images/android-34", "android-34", false, std::nullopt}}},
        {"docker", {{".orbstack/data", "OrbStack", false, std::nullopt}}},
        {"ai_models",
         {{".cache/huggingface/hub/models--gpt2", "models--gpt2", false, std::nullopt},
          {".ollama/models", "Ollama", false, std::nullopt}}},
        {"project_build",
         {{"Projects/fresh/target", "fresh" + kDot + "Rust build output", false, "Project changed recently"},
          {"Projects/ml/.venv", "ml" + kDot + "Python virtual environment", false, "Project untouched for 50 days"},
          {"Projects/shop/node_modules", "shop" + kDot + "Node dependencies", true, "Project untouched for 40 days"},
          {"Documents/thesis/target", "thesis" + kDot + "Rust build output", false, "Project changed recently"}}},
    };
    ASSERT_EQ(categories.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(categories[i].id, expected[i].id);
        EXPECT_EQ(categories[i].items, expected[i].items) << expected[i].id;
    }
}

// Passes the locked places of this home to the scan. The four categories whose items all lie there
// vanish, the project search goes on in Projects, and what was left out is named in needs_access.
TEST_F(ScannerTest, WithoutFullDiskAccessLockedPlacesAreNamedNotScanned) {
    const auto locked = privacy::locked_locations(home_.home());
    ScanResult result = scan(true, locked);
    EXPECT_EQ(result.needs_access,
              (std::vector<std::string>{"iPhone and iPad backups", "Mail attachment copies", "Trash",
                                        "Installers in Downloads", "Project build folders in Desktop and Documents"}));
    std::vector<std::string> ids;
    for (const auto& c : result.categories) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"user_caches", "user_logs", "ios_updates", "xcode_derived_data",
                                             "xcode_archives", "xcode_device_support", "simulator_caches",
                                             "package_caches", "editor_caches", "android_sdk", "docker", "ai_models",
                                             "project_build"}));
    EXPECT_EQ(result.categories.back().items.size(), 3u);  // nothing from Documents

    // Without the project search there is neither its category nor its entry.
    result = scan(false, locked);
    EXPECT_EQ(result.needs_access, (std::vector<std::string>{"iPhone and iPad backups", "Mail attachment copies",
                                                             "Trash", "Installers in Downloads"}));
    EXPECT_NE(result.categories.back().id, kProjectBuildId);
}

// Ignored paths are given with a trailing slash, with a doubled slash and a dot component, and in
// plain form. Each must match the same entry as its plain spelling.
TEST_F(ScannerTest, IgnoredPathsStayOutWhateverTheirSpelling) {
    PathSet ignored;
    ignored.insert(home_.path("Library/Caches/Homebrew") + "/");
    ignored.insert(home_.home() + "//Library/Logs/./old.log");
    ignored.insert(home_.path("Projects/shop/node_modules"));
    const ScanResult result = scan(true, {}, ignored);
    for (const auto& category : result.categories) {
        for (const auto& item : category.items) {
            // Searches all categories, because dropping only the package item would let the broad
            // user cache entry for the same Homebrew folder back in.
            EXPECT_EQ(item.path.find("Homebrew"), std::string::npos) << category.id;
            EXPECT_EQ(item.path.find("old.log"), std::string::npos) << category.id;
            EXPECT_EQ(item.path.find("node_modules"), std::string::npos) << category.id;
        }
    }
    const auto& packages = *std::find_if(result.categories.begin(), result.categories.end(),
                                         [](const CategoryResult& c) { return c.id == "package_caches"; });
    EXPECT_EQ(packages.items.size(), 2u);
}

TEST_F(ScannerTest, ProgressCountsEverySizedCandidateOnce) {
    // The callback can run on several worker threads at once, and a vector must not be appended to
    // from two of them unguarded.
    std::mutex lock;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    const ScanResult result = scan(true, {}, {}, CancelToken(), [&](std::uint64_t done, std::uint64_t total) {
        const std::lock_guard guard(lock);
        reports.emplace_back(done, total);
    });
    std::size_t items = 0;
    for (const auto& c : result.categories) items += c.items.size();
    // The full scan lists 32 items, so total is 34. Entries turned away before sizing, such as the
    // Photos library, are not counted.
    const std::uint64_t total = items + 2;  // the empty log and the empty folder are sized, then dropped
    ASSERT_EQ(reports.size(), total);
    std::vector<std::uint64_t> done;
    for (const auto& [d, t] : reports) {
        EXPECT_EQ(t, total);
        done.push_back(d);
    }
    // Workers may finish in any order, so the counts are sorted before the check. Getting exactly
    // 1 to total shows that no number was skipped or reported twice.
    std::sort(done.begin(), done.end());
    for (std::uint64_t i = 0; i < total; ++i) EXPECT_EQ(done[i], i + 1);
}

// The token is cancelled before the scan starts, so no candidate may be sized or reported. The
// list of places needing access is still complete, with as many entries as an uncancelled scan
// gives.
TEST_F(ScannerTest, CancelledScanReturnsNormallyWithoutItems) {
    CancelToken cancel;
    cancel.cancel();
    int reports = 0;
    const ScanResult result = scan(true, privacy::locked_locations(home_.home()), {}, cancel,
                                   [&](std::uint64_t, std::uint64_t) { ++reports; });
    EXPECT_TRUE(result.categories.empty());
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(result.needs_access.size(), 5u);
}

TEST_F(ScannerTest, PlaceholdersAreNotItems) {
    const ScanResult result = [&] {
        kelvo::testing::PlaceholderMarks marks;
        marks.mark(home_.path("Library/Caches/com.google.Chrome"));
        return scan(false);
    }();
    ASSERT_FALSE(result.categories.empty());
    ASSERT_EQ(result.categories.front().id, "user_caches");
    ASSERT_EQ(result.categories.front().items.size(), 1u);
    EXPECT_EQ(result.categories.front().items.front().name, "com.apple.Safari");
}

TEST_F(ScannerTest, KelvosOwnFoldersAreNeverJunk) {
    home_.file(".cache/Kelvo/rules/entry", 40 * kKiB, 0);
    // A control: its presence shows that .cache was searched, so the Kelvo entries are missing
    // because they were left out and not because nobody looked.
    home_.file(".cache/some-app/x", 4 * kKiB, 0);
    home_.file(".config/Kelvo/Kelvo.conf", 4 * kKiB, 0);
    home_.file(".local/share/Kelvo/journal.jsonl", 4 * kKiB, 0);
    home_.settle();
    std::vector<std::string> listed;
    // Looping over a member of the returned temporary is valid, because binding that member to the
    // loop's reference keeps the whole result alive until the loop ends.
    for (const auto& category : scan(true).categories) {
        for (const auto& item : category.items) listed.push_back(item.path.substr(home_.home().size() + 1));
    }
    EXPECT_NE(std::ranges::find(listed, ".cache/some-app"), listed.end());
    for (const auto& path : listed) EXPECT_EQ(path.find("Kelvo"), std::string::npos) << path;
}

TEST_F(ScannerTest, OneWorkerGivesTheSameResult) {
    const ScanResult parallel = scan(true);
    ScanResult serial;
    {
        // Limits oneTBB to one thread as long as the object lives; the end of the block lifts the
        // limit. serial is declared outside so that it outlasts the block.
        tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
        serial = scan(true);
    }
    EXPECT_EQ(serial, parallel);
}

// An exception raised in the callback, possibly on a worker thread, must reach the caller of the
// scan with its type intact.
TEST_F(ScannerTest, AThrowingProgressCallbackEndsTheScan) {
    EXPECT_THROW(scan(true, {}, {}, CancelToken(),
                      [](std::uint64_t, std::uint64_t) { throw std::runtime_error("observer failed"); }),
                 std::runtime_error);
}

// The shared awkward tree (hard links, links to nothing, a package, a Photos
// library, names that are not UTF-8, a closed folder) as app caches and as a
// project folder: every entry is sized as the storage walk sizes it alone.
TEST(ScannerAwkwardTree, SizesAgreeWithThePathSize) {
    kelvo::testing::ScratchDir dir;
    const std::string home = (dir / "home").string();
    std::filesystem::create_directories(dir / "home/Library/Caches");
    std::filesystem::create_directories(dir / "home/Projects/odd");
    kelvo::testing::build_fixture_tree(dir / "home/Library/Caches", kelvo::testing::awkward_fixture());
    kelvo::testing::build_fixture_tree(dir / "home/Projects/odd", kelvo::testing::awkward_fixture());
    const safety::Safety safety(home);
    // No fixed clock is passed, and nothing that depends on the current time is compared. The
    // single category expected below shows that Projects/odd yields no build folder.
    const ScanResult result = scan_categories(HomeFolders::under(home), safety, {}, {}, true, CancelToken(), {});
    ASSERT_EQ(result.categories.size(), 1u);
    const CategoryResult& caches = result.categories.front();
    EXPECT_EQ(caches.id, "user_caches");
    std::vector<std::string> names;
    for (const auto& item : caches.items) {
        names.push_back(item.name);
        // The name must be valid UTF-8 for display, while item.path must still lead to the entry
        // on disk, which the path_size call below relies on.
        EXPECT_TRUE(utf8::is_valid(item.name));
        const auto size = tree::path_size(item.path, CancelToken());
        ASSERT_TRUE(size) << item.path;
        EXPECT_EQ(item.bytes, size->bytes) << item.path;
        EXPECT_EQ(item.files, size->files) << item.path;
        EXPECT_EQ(item.newest_mtime, size->newest_mtime) << item.path;
    }
    // Items arrive by size; sorting by name makes the expected list independent of it. Upper-case
    // letters sort before lower-case ones, hence Pictures before closed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Apps", "Pictures", "closed", "docs", "media", "odd"}));
}

}  // namespace
}  // namespace kelvo::cleanup
