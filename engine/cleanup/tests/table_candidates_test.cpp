/*
 * Checks the step before sizing: which paths the category table finds in a home, and how broad
 * finds give way to specific ones. Most tests fill a FakeHome, run table_candidates and pass the
 * outcome through found(), which turns candidates into category id, relative path and name that
 * can be listed by hand. Where overlaps matter, drop_broad_overlaps first edits the candidates in
 * place. The last two tests call expand and drop_broad_overlaps on paths that exist only as text,
 * and there rows are named by their index in CATEGORIES.
 */
#include "engine/cleanup/table_candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/cleanup/broad_overlap.h"
#include "engine/cleanup/category_table.h"
#include "engine/cleanup/list_dir.h"
#include "engine/cleanup/tests/fake_home.h"
#include "engine/guard/privacy.h"
#include "engine/tests/placeholder_marks.h"

namespace kelvo::cleanup {
namespace {

using testing::FakeHome;
using testing::kDay;

// Only the base for the ages given to FakeHome. table_candidates takes no clock, so it is not told
// what time it is.
constexpr std::int64_t kNow = 1'700'000'000;

// A candidate reduced to what an expected list can state. The category is given by its id rather
// than an index, so a failure can be read on its own, and a path below home holds wherever the
// home lies.
struct Found {
    std::string id;
    std::string relative;
    std::string name;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << "{" << f.id << ", " << f.relative << ", " << f.name << "}";
}

// Sorts each run of one category by path: listing order is the file
// system's, while the order of the categories is the scanner's to keep.
std::vector<Found> sorted_within_categories(std::vector<Found> list) {
    // Goes run by run instead of sorting the whole list, so a wrong category order stays visible.
    // With the ids a, a, b, a there are three runs, and the last a is not merged with the first
    // two.
    for (auto run = list.begin(); run != list.end();) {
        // The search starts at run itself, whose id matches, so end is at least one step further
        // and the loop always moves on.
        auto end = std::find_if(run, list.end(), [&](const Found& f) { return f.id != run->id; });
        std::sort(run, end, [](const Found& a, const Found& b) { return a.relative < b.relative; });
        run = end;
    }
    return list;
}

// Candidates as (category id, path below home, name).
std::vector<Found> found(const FakeHome& home, const std::vector<Candidate>& candidates) {
    std::vector<Found> out;
    for (const auto& c : candidates) {
        out.push_back({std::string(CATEGORIES.at(c.category).id), c.path.substr(home.home().size() + 1), c.name});
    }
    return sorted_within_categories(std::move(out));
}

// The table's candidates once the specific categories have won over the broad ones.
std::vector<Found> found_after_overlaps(const FakeHome& home, const HomeFolders& folders) {
    std::vector<Candidate> candidates = table_candidates(folders, {}).candidates;
    drop_broad_overlaps(candidates);
    return found(home, candidates);
}

// Six entries are made and four must come back: .DS_Store and .localized are dropped, while
// another hidden file is kept, so a leading dot alone does not leave a file out.
TEST(ListDir, LeavesOutFinderFilesAndKeepsRawPaths) {
    FakeHome home(kNow);
    home.file("f/.DS_Store", 10, 0);
    home.file("f/.localized", 0, 0);
    home.file("f/.hidden", 10, 0);
    home.file("f/bad-\xff", 10, 0);
    home.folder("f/sub", 0);
    home.symlink("f/link", home.path("f/sub"));
    std::map<std::string, DirEntry> by_name;
    for (auto& e : list_dir(home.path("f"))) by_name.emplace(e.name, e);
    ASSERT_EQ(by_name.size(), 4u);
    EXPECT_TRUE(by_name.contains(".hidden"));
    // The name has its invalid byte replaced by U+FFFD, three bytes in UTF-8, so it can be shown
    // as text. The path keeps the raw byte, or the file could no longer be opened.
    EXPECT_EQ(by_name.at("bad-\xEF\xBF\xBD").path, home.path("f/bad-\xff"));
    EXPECT_TRUE(by_name.at("sub").facts.is_dir);
    // The link points at a folder but is described as a link only, so code that looks at is_dir
    // does not take it for a folder.
    EXPECT_TRUE(by_name.at("link").facts.is_symlink);
    EXPECT_FALSE(by_name.at("link").facts.is_dir);
    // A missing folder and a path that is a plain file both give an empty list and no exception,
    // so callers need not test for existence first.
    EXPECT_TRUE(list_dir(home.path("missing")).empty());
    EXPECT_TRUE(list_dir(home.path("f/.hidden")).empty());
}

// One fake home with something under every root kind, and the candidates each
// category must find there.
TEST(TableCandidates, EveryRootKindOverTheFakeHome) {
    FakeHome home(kNow);
    kelvo::testing::PlaceholderMarks placeholders;
    home.file("Library/Caches/com.apple.Safari/cache.db", 100, 0);
    home.file("Library/Caches/com.apple.akd/x", 100, 0);            // excluded
    home.file("Library/Caches/CloudKit/x", 100, 0);                 // excluded
    home.file("Library/Caches/com.google.Chrome/data", 100, 0);
    home.file("Library/Caches/loose.cache", 100, 0);
    home.file("Library/Caches/.DS_Store", 100, 0);                  // never listed
    home.file("Library/Caches/Cloudy/x", 100, 0);                   // a placeholder
    placeholders.mark(home.path("Library/Caches/Cloudy"));
    home.file("Library/Logs/app.log", 100, 0);
    home.file("Library/Application Support/MobileSync/Backup/00008030-A/Manifest.db", 100, 0);
    home.file("Library/iTunes/iPhone Software Updates/iPhone_17.ipsw", 100, 0);
    // Sits beside an update but lacks its ending, so it must not be listed. The .IPSW file below
    // shows that case in the ending does not matter.
    home.file("Library/iTunes/iPhone Software Updates/notes.txt", 100, 0);
    home.file("Library/iTunes/iPad Software Updates/iPad_17.IPSW", 100, 0);
    home.file("Library/Containers/com.apple.mail/Data/Library/Mail Downloads/A1/invoice.pdf", 100, 0);
    home.file(".Trash/old.txt", 100, 0);
    home.file("Downloads/Setup.DMG", 100, 0);
    home.file("Downloads/tool.pkg", 100, 0);
    home.file("Downloads/archive.dmg.part", 100, 0);
    // A name that is nothing but the ending does not count as an installer.
    home.file("Downloads/.dmg", 100, 0);
    home.file("Downloads/photo.jpg", 100, 0);
    // An ending that is not valid UTF-8 must simply fail to match, without upsetting the search of
    // the folder.
    home.file("Downloads/weird.\xff", 100, 0);
    home.file("Downloads/cloud.iso", 100, 0);
    placeholders.mark(home.path("Downloads/cloud.iso"));
    home.file("Library/Developer/Xcode/DerivedData/App-abc/Build/x.o", 100, 0);
    home.file("Library/Developer/Xcode/DerivedData/ModuleCache.noindex/m", 100, 0);
    home.file("Library/Developer/Xcode/Archives/2024-01-02/App 1.xcarchive/Info.plist", 100, 0);
    home.file("Library/Developer/Xcode/Archives/2024-01-02/App 2.xcarchive/Info.plist", 100, 0);
    home.file("Library/Developer/Xcode/Archives/stray.txt", 100, 0);  // not in a sub-folder
    // Links below this root are not followed: if this one were, App 1 and App 2 would be found a
    // second time under linked.
    home.symlink("Library/Developer/Xcode/Archives/linked", home.path("Library/Developer/Xcode/Archives/2024-01-02"));
    home.file("Library/Developer/Xcode/iOS DeviceSupport/17.0 (21A329)/Symbols/x", 100, 0);
    home.file("Library/Developer/Xcode/watchOS DeviceSupport/10.0/Symbols/x", 100, 0);
    home.file("Library/Developer/CoreSimulator/Caches/dyld/x", 100, 0);
    // Found twice, by the row for user caches and by the one for package caches. The first
    // comparison expects both, and the overlap pass removes the broad one.
    home.file("Library/Caches/Homebrew/downloads/x.tar.gz", 100, 0);
    home.file(".npm/_cacache/index-v5/x", 100, 0);
    home.file("Library/Caches/pnpm/x", 100, 0);
    home.file("Library/pnpm/store/v3/x", 100, 0);
    home.file(".cache/uv/x", 100, 0);
    home.file("Library/Application Support/Code/CachedData/x", 100, 0);
    home.file("Library/Caches/JetBrains/IntelliJIdea2024.1/x", 100, 0);
    home.file("Library/Android/sdk/system-images/android-34/x", 100, 0);
    home.file(".orbstack/data/disk.img", 100, 0);
    home.file(".ollama/models/blobs/x", 100, 0);
    home.file(".cache/huggingface/hub/models--gpt2/x", 100, 0);
    home.settle();

    const TableCandidates table = table_candidates(home.folders(), {});
    EXPECT_TRUE(table.needs_access.empty());
    // Raw candidates before the overlap pass, so Homebrew, JetBrains, pnpm, uv and huggingface
    // still stand under user_caches beside their specific entries. Categories must appear in the
    // table's order.
    const std::vector<Found> expected = {
        {"user_caches", ".cache/huggingface", "huggingface"},
        {"user_caches", ".cache/uv", "uv"},
        {"user_caches", "Library/Caches/Homebrew", "Homebrew"},
        {"user_caches", "Library/Caches/JetBrains", "JetBrains"},
        {"user_caches", "Library/Caches/com.apple.Safari", "com.apple.Safari"},
        {"user_caches", "Library/Caches/com.google.Chrome", "com.google.Chrome"},
        {"user_caches", "Library/Caches/loose.cache", "loose.cache"},
        {"user_caches", "Library/Caches/pnpm", "pnpm"},
        {"user_logs", "Library/Logs/app.log", "app.log"},
        {"ios_backups", "Library/Application Support/MobileSync/Backup/00008030-A", "00008030-A"},
        {"ios_updates", "Library/iTunes/iPhone Software Updates/iPhone_17.ipsw", "iPhone_17.ipsw"},
        {"ios_updates", "Library/iTunes/iPad Software Updates/iPad_17.IPSW", "iPad_17.IPSW"},
        {"mail_downloads", "Library/Containers/com.apple.mail/Data/Library/Mail Downloads/A1", "A1"},
        {"trash", ".Trash/old.txt", "old.txt"},
        {"installers", "Downloads/Setup.DMG", "Setup.DMG"},
        {"installers", "Downloads/tool.pkg", "tool.pkg"},
        {"xcode_derived_data", "Library/Developer/Xcode/DerivedData/App-abc", "App-abc"},
        {"xcode_archives", "Library/Developer/Xcode/Archives/2024-01-02/App 1.xcarchive", "App 1.xcarchive"},
        {"xcode_archives", "Library/Developer/Xcode/Archives/2024-01-02/App 2.xcarchive", "App 2.xcarchive"},
        {"xcode_device_support", "Library/Developer/Xcode/iOS DeviceSupport/17.0 (21A329)", "17.0 (21A329)"},
        {"xcode_device_support", "Library/Developer/Xcode/watchOS DeviceSupport/10.0", "10.0"},
        {"simulator_caches", "Library/Developer/CoreSimulator/Caches/dyld", "dyld"},
        {"package_caches", "Library/Caches/Homebrew", "Homebrew"},
        {"package_caches", ".npm/_cacache", "npm"},
        {"package_caches", "Library/Caches/pnpm", "pnpm"},
        {"package_caches", "Library/pnpm/store", "pnpm"},
        {"package_caches", ".cache/uv", "uv"},
        {"editor_caches", "Library/Application Support/Code/CachedData", "VS Code cached data"},
        {"editor_caches", "Library/Caches/JetBrains/IntelliJIdea2024.1", "IntelliJIdea2024.1"},
        {"android_sdk", "Library/Android/sdk/system-images/android-34", "android-34"},
        {"docker", ".orbstack/data", "OrbStack"},
        {"ai_models", ".ollama/models", "Ollama"},
        {"ai_models", ".cache/huggingface/hub/models--gpt2", "models--gpt2"},
    };
    // The expected list is sorted the same way, so order inside a category does not matter: iPhone
    // is written before iPad above, and both sides end with iPad first.
    EXPECT_EQ(found(home, table.candidates), sorted_within_categories(expected));

    // The overlap pass then removes the broad duplicates of specific items.
    std::vector<Candidate> candidates = table.candidates;
    // Of the eight user caches five equal or contain a specific item and go: Homebrew, pnpm and uv
    // are equal, JetBrains and huggingface contain one. Three remain.
    drop_broad_overlaps(candidates);
    std::vector<Found> caches;
    for (const auto& f : found(home, candidates)) {
        if (f.id == "user_caches") caches.push_back(f);
    }
    EXPECT_EQ(caches, (std::vector<Found>{
                          {"user_caches", "Library/Caches/com.apple.Safari", "com.apple.Safari"},
                          {"user_caches", "Library/Caches/com.google.Chrome", "com.google.Chrome"},
                          {"user_caches", "Library/Caches/loose.cache", "loose.cache"},
                      }));
}

// Where Linux keeps the same junk: XDG caches, the freedesktop Trash, Linux
// packages in Downloads, the Android SDK's Linux folder. After the overlap
// pass the specific rows win over the children of ".cache", and nothing of
// ".config" but the named cache folders is found.
TEST(TableCandidates, LinuxPlacesOverALinuxHome) {
    FakeHome home(kNow);
    home.file(".cache/mozilla/firefox/cache2/x", 100, 0);
    home.file(".cache/thumbnails/large/a.png", 100, 0);
    home.file(".cache/pip/http/x", 100, 0);
    home.file(".cache/yarn/v6/x", 100, 0);
    home.file(".cache/go-build/00/x", 100, 0);
    home.file(".cache/pnpm/x", 100, 0);
    // The expected item is .cache/pypoetry as a whole and not the cache folder inside it.
    home.file(".cache/pypoetry/cache/x", 100, 0);
    home.file(".cache/deno/deps/x", 100, 0);
    home.file(".cache/Homebrew/downloads/x", 100, 0);
    home.file(".cache/JetBrains/IntelliJIdea2024.1/x", 100, 0);
    home.file(".local/share/pnpm/store/v3/x", 100, 0);
    home.file(".config/Code/CachedData/x", 100, 0);
    home.file(".config/Code/Cache/x", 100, 0);
    home.file(".config/Code/User/settings.json", 100, 0);   // settings, never junk
    home.file(".config/Cursor/CachedData/x", 100, 0);
    home.file(".config/autostart/x.desktop", 100, 0);
    home.file(".local/share/Trash/files/old.txt", 100, 0);
    // Only the children of files are listed. The matching record under info must not appear as an
    // item of its own.
    home.file(".local/share/Trash/info/old.txt.trashinfo", 100, 0);
    home.file("Downloads/tool_1.0_amd64.deb", 100, 0);
    home.file("Downloads/Editor.AppImage", 100, 0);
    home.file("Downloads/pkg.rpm", 100, 0);
    home.file("Downloads/notes.txt", 100, 0);
    home.file("Android/Sdk/system-images/android-34/x", 100, 0);
    home.file(".ollama/models/blobs/x", 100, 0);
    home.settle();

    const std::vector<Found> expected = {
        {"user_caches", ".cache/mozilla", "mozilla"},
        {"user_caches", ".cache/thumbnails", "thumbnails"},
        {"trash", ".local/share/Trash/files/old.txt", "old.txt"},
        {"installers", "Downloads/Editor.AppImage", "Editor.AppImage"},
        {"installers", "Downloads/pkg.rpm", "pkg.rpm"},
        {"installers", "Downloads/tool_1.0_amd64.deb", "tool_1.0_amd64.deb"},
        {"package_caches", ".cache/Homebrew", "Homebrew"},
        {"package_caches", ".cache/deno", "Deno"},
        {"package_caches", ".cache/go-build", "Go build cache"},
        {"package_caches", ".cache/pip", "pip"},
        {"package_caches", ".cache/pnpm", "pnpm"},
        {"package_caches", ".cache/pypoetry", "Poetry"},
        {"package_caches", ".cache/yarn", "Yarn"},
        {"package_caches", ".local/share/pnpm/store", "pnpm"},
        {"editor_caches", ".cache/JetBrains/IntelliJIdea2024.1", "IntelliJIdea2024.1"},
        {"editor_caches", ".config/Code/Cache", "VS Code cache"},
        {"editor_caches", ".config/Code/CachedData", "VS Code cached data"},
        {"editor_caches", ".config/Cursor/CachedData", "Cursor cached data"},
        {"android_sdk", "Android/Sdk/system-images/android-34", "android-34"},
        {"ai_models", ".ollama/models", "Ollama"},
    };
    EXPECT_EQ(found_after_overlaps(home, home.folders()), sorted_within_categories(expected));
}

// With the XDG folders moved away, ".cache", ".config" and ".local/share" of
// the table are looked for there, and the home's own dot folders are not.
TEST(TableCandidates, XdgFoldersStandForTheDotFolders) {
    FakeHome home(kNow);
    // Files in the default places act as bait: their absence from the expected list shows that the
    // moved folders replace the dot folders and are not searched in addition.
    home.file(".cache/ignored-app/x", 100, 0);
    home.file(".local/share/Trash/files/ignored.txt", 100, 0);
    home.file("xdg/cache/app/x", 100, 0);
    home.file("xdg/cache/pip/x", 100, 0);
    home.file("xdg/cache/uv/x", 100, 0);
    home.file("xdg/config/Code/Cache/x", 100, 0);
    home.file("xdg/data/Trash/files/old.txt", 100, 0);
    home.file("xdg/data/pnpm/store/x", 100, 0);
    home.settle();
    HomeFolders folders = home.folders();
    // Changes a copy of the folder set. The new places lie below the fake home so that found() can
    // still cut the home path off.
    folders.cache = home.path("xdg/cache");
    folders.config = home.path("xdg/config");
    folders.data = home.path("xdg/data");

    // pip and uv appear only as package caches, so the overlap rule holds for moved folders as
    // well.
    const std::vector<Found> expected = {
        {"user_caches", "xdg/cache/app", "app"},
        {"trash", "xdg/data/Trash/files/old.txt", "old.txt"},
        {"package_caches", "xdg/cache/uv", "uv"},
        {"package_caches", "xdg/data/pnpm/store", "pnpm"},
        {"package_caches", "xdg/cache/pip", "pip"},
        {"editor_caches", "xdg/config/Code/Cache", "VS Code cache"},
    };
    EXPECT_EQ(found_after_overlaps(home, folders), sorted_within_categories(expected));
}

// Uses three different rows. A candidate carries its row's safety level, and project_mtime stays
// empty for candidates that come from the table.
TEST(TableCandidates, CandidatesCarryTheirCategorySafety) {
    FakeHome home(kNow);
    home.file("Library/Application Support/MobileSync/Backup/b1/x", 10, 0);
    home.file("Downloads/a.xip", 10, 0);
    home.file(".orbstack/data/x", 10, 0);
    home.settle();
    for (const auto& c : table_candidates(home.folders(), {}).candidates) {
        EXPECT_EQ(c.safety, CATEGORIES[c.category].safety) << c.path;
        EXPECT_FALSE(c.project_mtime);
    }
}

TEST(TableCandidates, LockedRootsAreSkippedAndNamedOnlyWhenTheyExist) {
    FakeHome home(kNow);
    home.file("Library/Containers/com.apple.mail/Data/Library/Mail Downloads/A1/x", 10, 0);
    home.file(".orbstack/data/x", 10, 0);
    home.file("Downloads/old.dmg", 10, 0);
    home.file("Library/Caches/app/x", 10, 0);
    home.settle();
    // The places are only declared locked. Their files are there to be found, so a candidate from
    // one would show that the root was searched after all.
    const auto locked = privacy::locked_locations(home.home());

    TableCandidates table = table_candidates(home.folders(), locked);
    // Backups and Trash are locked too, but neither exists in this home yet, so they are not
    // named.
    EXPECT_EQ(table.needs_access, (std::vector<std::string>{"Mail attachment copies", "Installers in Downloads"}));
    std::vector<std::string> ids;
    for (const auto& c : table.candidates) ids.emplace_back(CATEGORIES[c.category].id);
    // Docker's own root lies in the locked Containers folder, but OrbStack's does not.
    EXPECT_EQ(ids, (std::vector<std::string>{"user_caches", "docker"}));

    // The Docker root exists now: the category needs access and still lists OrbStack.
    home.file("Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw", 10, 0);
    home.file(".Trash/x", 10, 0);
    table = table_candidates(home.folders(), locked);
    // Names follow the order of the table, not the order in which the files were made: .Trash came
    // last but stands second.
    EXPECT_EQ(table.needs_access, (std::vector<std::string>{"Mail attachment copies", "Trash",
                                                            "Installers in Downloads", "Docker disk image"}));
    EXPECT_EQ(found(home, table.candidates).back(), (Found{"docker", ".orbstack/data", "OrbStack"}));

    // A locked root that does not exist needs nothing.
    FakeHome bare(kNow);
    EXPECT_TRUE(table_candidates(bare.folders(), privacy::locked_locations(bare.home())).needs_access.empty());
}

TEST(TableCandidates, ItselfRootsFollowLinksAndSkipMissingOnes) {
    FakeHome home(kNow);
    home.file("elsewhere/brew/x", 10, 0);
    home.folder("Library/Caches", 0);
    // The candidate keeps the link's own path, not elsewhere/brew to which it leads. Unlike the
    // linked folder under Archives, a link that is itself the root is followed.
    home.symlink("Library/Caches/Homebrew", home.path("elsewhere/brew"));
    home.symlink(".npm/_cacache", home.path("nowhere"));  // dangling: nothing
    home.settle();
    std::vector<Found> packages;
    for (const auto& f : found(home, table_candidates(home.folders(), {}).candidates)) {
        // The overlap pass does not run here, so the same Homebrew folder can turn up as a user
        // cache too; the filter keeps that out of the comparison.
        if (f.id == "package_caches") packages.push_back(f);
    }
    EXPECT_EQ(packages, (std::vector<Found>{{"package_caches", "Library/Caches/Homebrew", "Homebrew"}}));
}

TEST(Expand, ExcludesAreExactAndCaseSensitive) {
    const std::size_t caches = 0;
    const std::size_t derived = 7;
    // Ties the two indexes to their rows: if a row is added before them, the test stops here and
    // not at a misleading exclude check.
    ASSERT_EQ(CATEGORIES[caches].id, "user_caches");
    ASSERT_EQ(CATEGORIES[derived].id, "xcode_derived_data");
    EXPECT_FALSE(expand(caches, "/h/Library/Caches/com.apple.akd", "com.apple.akd"));
    EXPECT_FALSE(expand(caches, "/h/Library/Caches/FamilyCircle", "FamilyCircle"));
    // Differs from the excluded name only in case, and the next one only by an extra character;
    // both must pass.
    EXPECT_TRUE(expand(caches, "/h/Library/Caches/familycircle", "familycircle"));
    EXPECT_TRUE(expand(caches, "/h/Library/Caches/com.apple.akd2", "com.apple.akd2"));
    EXPECT_FALSE(expand(derived, "/h/x/ModuleCache.noindex", "ModuleCache.noindex"));
    // Excludes belong to their own category only.
    EXPECT_TRUE(expand(derived, "/h/x/CloudKit", "CloudKit"));
    const auto made = expand(derived, "/h/x/App-1", "App-1");
    ASSERT_TRUE(made);
    // The safety level is not passed in; it must come from the row.
    EXPECT_EQ(*made, (Candidate{std::nullopt, "/h/x/App-1", "App-1", derived, JunkSafety::Regenerates}));
}

TEST(BroadOverlap, ComparesWholeComponentsBothWays) {
    auto candidate = [](std::string path, std::size_t category) {
        return Candidate{std::nullopt, std::move(path), "n", category, JunkSafety::Regenerates};
    };
    const std::size_t caches = 0, logs = 1, packages = 11, editors = 12;
    // Whole components count: Yarn is a prefix of Yarn2 as text but a different folder. The broad
    // Homebrew entry equals a specific one but for a trailing slash, JetBrains contains one, and
    // Logs/deep/inner lies inside one. These three go, which leaves five of eight, in their old
    // order and spelling.
    std::vector<Candidate> candidates = {
        candidate("/h/Library/Caches/Homebrew", caches),     // equal to a specific path
        candidate("/h/Library/Caches/JetBrains", caches),    // contains one
        candidate("/h/Library/Caches/Yarn2", caches),        // only shares a text prefix
        candidate("/h/Library/Logs/deep/inner", logs),       // lies inside one
        candidate("/h/Library/Caches/Homebrew/", packages),
        candidate("/h/Library/Caches/JetBrains/Idea", editors),
        candidate("/h/Library/Caches/Yarn", packages),
        candidate("/h/Library/Logs/deep", packages),
    };
    drop_broad_overlaps(candidates);
    std::vector<std::string> left;
    for (const auto& c : candidates) left.push_back(c.path);
    EXPECT_EQ(left, (std::vector<std::string>{"/h/Library/Caches/Yarn2", "/h/Library/Caches/Homebrew/",
                                              "/h/Library/Caches/JetBrains/Idea", "/h/Library/Caches/Yarn",
                                              "/h/Library/Logs/deep"}));
}

}  // namespace
}  // namespace kelvo::cleanup
