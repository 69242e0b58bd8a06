/*
 * Pins the category table, the display names, the enum values and the project constants to literal
 * copies, so a changed row, order or wording fails here until the copy is changed too. Rows and
 * roots are matched by position, because scan results follow table order and candidates carry
 * their category as an index. The size checks ahead of the indexed loops are ASSERTs, since a
 * mismatch could otherwise read past the end of the shorter list.
 */
#include "engine/cleanup/category_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/cleanup/project_constants.h"

namespace kelvo::cleanup {
namespace {

using Rule = Preselect::Rule;

// One row of the table without its roots, excludes and newest-item flag, which have tests of their
// own below.
struct ExpectedRow {
    std::string_view id;
    std::string_view name;
    CategoryGroup group;
    JunkSafety safety;
    CategoryAction action;
    bool broad;
    Preselect preselect;
    std::string_view explain;
};

// Two patterns to keep when adding a row: the Personal categories (backups, Trash, archives) and
// the AdviceOnly ones (Trash, Docker) all use Rule::Nothing, so none of their items is selected by
// rule. Only the first two rows are broad; their roots are whole cache and log folders, and
// several package and editor cache roots lie inside those.
const ExpectedRow kRows[] = {
    {"user_caches", "App caches", CategoryGroup::System, JunkSafety::Regenerates, CategoryAction::MoveToTrash, true,
     {Rule::AllButApple, 0},
     "Files apps keep to start faster. Apps rebuild them, so they may feel slower the first time after cleaning."},
    {"user_logs", "Logs", CategoryGroup::System, JunkSafety::Regenerates, CategoryAction::MoveToTrash, true,
     {Rule::OlderThanDays, 7}, "Diagnostic records apps write as they run. Useful only when troubleshooting."},
    {"ios_backups", "iPhone and iPad backups", CategoryGroup::System, JunkSafety::Personal,
     CategoryAction::MoveToTrash, false, {Rule::Nothing, 0},
     "Local device backups. The newest one is never selected; check you have a newer backup before "
     "removing old ones."},
    {"ios_updates", "iOS update files", CategoryGroup::System, JunkSafety::Redownloads, CategoryAction::MoveToTrash,
     false, {Rule::OlderThanDays, 0},
     "Software updates downloaded for your devices. Downloaded again if needed."},
    {"mail_downloads", "Mail attachment copies", CategoryGroup::System, JunkSafety::Regenerates,
     CategoryAction::MoveToTrash, false, {Rule::OlderThanDays, 30},
     "Copies Mail makes when you open an attachment. The originals stay in your mail."},
    {"trash", "Trash", CategoryGroup::System, JunkSafety::Personal, CategoryAction::AdviceOnly, false,
     {Rule::Nothing, 0}, "Already in the Trash. Kelvo never empties it; empty it in Files when you're sure."},
    {"installers", "Installers in Downloads", CategoryGroup::Downloads, JunkSafety::Redownloads,
     CategoryAction::MoveToTrash, false, {Rule::OlderThanDays, 14},
     "Disk images and installer packages. Once an app is installed, the installer is usually not needed."},
    {"xcode_derived_data", "Xcode DerivedData", CategoryGroup::Developer, JunkSafety::Regenerates,
     CategoryAction::MoveToTrash, false, {Rule::OlderThanDays, 0},
     "Build products and indexes. Xcode rebuilds them; the next build of each project takes longer."},
    {"xcode_archives", "Xcode archives", CategoryGroup::Developer, JunkSafety::Personal, CategoryAction::MoveToTrash,
     false, {Rule::Nothing, 0},
     "Builds you archived for release. They hold the debug symbols for crash reports, so keep the ones you shipped."},
    {"xcode_device_support", "Device support files", CategoryGroup::Developer, JunkSafety::Redownloads,
     CategoryAction::MoveToTrash, false, {Rule::KeepNewest, 1},
     "Symbols Xcode copies from each iOS version you've debugged on. Copied again when you connect that device."},
    {"simulator_caches", "Simulator caches", CategoryGroup::Developer, JunkSafety::Regenerates,
     CategoryAction::MoveToTrash, false, {Rule::OlderThanDays, 0}, "Caches the iOS Simulator rebuilds on its own."},
    {"package_caches", "Package manager caches", CategoryGroup::Developer, JunkSafety::Redownloads,
     CategoryAction::MoveToTrash, false, {Rule::OlderThanDays, 0},
     "Downloaded packages kept by Homebrew, npm, Yarn, pnpm, pip, Cargo, Go, Gradle, CocoaPods and SwiftPM. "
     "Downloaded again when a project needs them."},
    {"editor_caches", "Editor caches", CategoryGroup::Developer, JunkSafety::Regenerates, CategoryAction::MoveToTrash,
     false, {Rule::OlderThanDays, 0},
     "Caches kept by VS Code, Cursor and JetBrains IDEs. Rebuilt when the editor next starts."},
    {"android_sdk", "Android emulator images", CategoryGroup::Developer, JunkSafety::Redownloads,
     CategoryAction::MoveToTrash, false, {Rule::Nothing, 0},
     "System images for Android emulators. Android Studio downloads them again when an emulator needs one."},
    {"docker", "Docker disk image", CategoryGroup::Developer, JunkSafety::CostlyToRebuild, CategoryAction::AdviceOnly,
     false, {Rule::Nothing, 0},
     "Docker keeps all images, containers and volumes in one disk image. Free space inside it with `docker system "
     "prune` rather than deleting the file."},
    {"ai_models", "Local AI models", CategoryGroup::Ai, JunkSafety::Redownloads, CategoryAction::MoveToTrash, false,
     {Rule::Nothing, 0},
     "Models downloaded by Ollama, LM Studio and Hugging Face tools. They are large and download again when you use "
     "them, which can take a long time."},
};

TEST(CategoryTable, SixteenRowsExactlyAsWritten) {
    // Checked at compile time, so a row added to or lost from the copy stops the build before any
    // test runs.
    static_assert(std::size(kRows) == 16);
    // Stops the test on a mismatch: with 17 categories the loop below would read `kRows[16]`, one
    // past the end.
    ASSERT_EQ(kCategories.size(), 16u);
    std::set<std::string_view> ids;
    for (std::size_t i = 0; i < kCategories.size(); ++i) {
        // Adds the expected id to each failure inside the loop, which would otherwise show only
        // the differing values.
        SCOPED_TRACE(kRows[i].id);
        const CategoryDef& def = kCategories[i];
        EXPECT_EQ(def.id, kRows[i].id);
        EXPECT_EQ(def.name, kRows[i].name);
        EXPECT_EQ(def.group, kRows[i].group);
        EXPECT_EQ(def.safety, kRows[i].safety);
        EXPECT_EQ(def.action, kRows[i].action);
        EXPECT_EQ(def.broad, kRows[i].broad);
        // Compares rule and number together, so both "7 days" turned into "14 days" and a swapped
        // rule fail here.
        EXPECT_EQ(def.preselect, kRows[i].preselect);
        EXPECT_EQ(def.explain, kRows[i].explain);
        ids.insert(def.id);
    }
    // A set keeps one copy of equal ids, so two rows sharing an id would leave 15.
    EXPECT_EQ(ids.size(), 16u);
    // The scanner appends the project category after the table's own; a table row with the same id
    // would put two categories with one id into a result.
    EXPECT_FALSE(ids.contains(kProjectBuildId));
}

// A root as the test writes it down. It owns its extension list, so rows can be built from braces
// without separate static arrays.
struct ExpectedRoot {
    RootKind kind;
    std::string_view path;
    std::vector<std::string_view> extensions;
};

// Shorthand for categories whose roots are all of kind Children and have no extension filter; the
// order of `paths` is kept, as the comparison goes by position.
std::vector<ExpectedRoot> children(std::initializer_list<std::string_view> paths) {
    std::vector<ExpectedRoot> roots;
    for (auto p : paths) roots.push_back({RootKind::Children, p, {}});
    return roots;
}

TEST(CategoryTable, RootsInOrder) {
    // The outer position is the category's position in the table and the inner one the root's
    // place within it. Root order matters beyond this test, as candidates come out in that order.
    // Paths are relative to the home folder; those under ".cache", ".config" and ".local/share"
    // are written in their default form, which the XDG folders stand in for when a scan resolves
    // them.
    const std::vector<std::vector<ExpectedRoot>> expected = {
        children({"Library/Caches", ".cache"}),
        children({"Library/Logs"}),
        children({"Library/Application Support/MobileSync/Backup"}),
        {{RootKind::ChildrenWithExtension, "Library/iTunes/iPhone Software Updates", {"ipsw"}},
         {RootKind::ChildrenWithExtension, "Library/iTunes/iPad Software Updates", {"ipsw"}}},
        children({"Library/Containers/com.apple.mail/Data/Library/Mail Downloads"}),
        children({".Trash", ".local/share/Trash/files"}),
        {{RootKind::ChildrenWithExtension, "Downloads", {"dmg", "pkg", "mpkg", "xip", "iso", "deb", "rpm", "appimage"}}},
        children({"Library/Developer/Xcode/DerivedData"}),
        {{RootKind::Grandchildren, "Library/Developer/Xcode/Archives", {}}},
        children({"Library/Developer/Xcode/iOS DeviceSupport", "Library/Developer/Xcode/watchOS DeviceSupport",
                  "Library/Developer/Xcode/tvOS DeviceSupport", "Library/Developer/Xcode/visionOS DeviceSupport"}),
        children({"Library/Developer/CoreSimulator/Caches"}),
        {{RootKind::Itself, "Library/Caches/Homebrew", {}},
         {RootKind::Itself, ".npm/_cacache", {}},
         {RootKind::Itself, "Library/Caches/Yarn", {}},
         {RootKind::Itself, "Library/Caches/pnpm", {}},
         {RootKind::Itself, "Library/pnpm/store", {}},
         {RootKind::Itself, "Library/Caches/pip", {}},
         {RootKind::Itself, "Library/Caches/pypoetry", {}},
         {RootKind::Itself, "Library/Caches/go-build", {}},
         {RootKind::Itself, "Library/Caches/CocoaPods", {}},
         {RootKind::Itself, "Library/Caches/org.swift.swiftpm", {}},
         {RootKind::Itself, "Library/Caches/deno", {}},
         {RootKind::Itself, ".cargo/registry/cache", {}},
         {RootKind::Itself, ".cargo/registry/src", {}},
         {RootKind::Itself, ".gradle/caches", {}},
         {RootKind::Itself, ".bun/install/cache", {}},
         {RootKind::Itself, ".cache/uv", {}},
         {RootKind::Itself, ".cache/Homebrew", {}},
         {RootKind::Itself, ".cache/yarn", {}},
         {RootKind::Itself, ".local/share/pnpm/store", {}},
         {RootKind::Itself, ".cache/pnpm", {}},
         {RootKind::Itself, ".cache/pip", {}},
         {RootKind::Itself, ".cache/pypoetry", {}},
         {RootKind::Itself, ".cache/go-build", {}},
         {RootKind::Itself, ".cache/deno", {}}},
        {{RootKind::Itself, "Library/Application Support/Code/Cache", {}},
         {RootKind::Itself, "Library/Application Support/Code/CachedData", {}},
         {RootKind::Itself, "Library/Application Support/Code/CachedExtensionVSIXs", {}},
         {RootKind::Itself, "Library/Application Support/Cursor/Cache", {}},
         {RootKind::Itself, "Library/Application Support/Cursor/CachedData", {}},
         {RootKind::Children, "Library/Caches/JetBrains", {}},
         {RootKind::Itself, ".config/Code/Cache", {}},
         {RootKind::Itself, ".config/Code/CachedData", {}},
         {RootKind::Itself, ".config/Code/CachedExtensionVSIXs", {}},
         {RootKind::Itself, ".config/Cursor/Cache", {}},
         {RootKind::Itself, ".config/Cursor/CachedData", {}},
         {RootKind::Children, ".cache/JetBrains", {}}},
        children({"Library/Android/sdk/system-images", "Android/Sdk/system-images"}),
        {{RootKind::Children, "Library/Containers/com.docker.docker/Data/vms/0/data", {}},
         {RootKind::Itself, ".orbstack/data", {}}},
        {{RootKind::Itself, ".ollama/models", {}},
         {RootKind::Children, ".lmstudio/models", {}},
         {RootKind::Children, ".cache/lm-studio/models", {}},
         {RootKind::Children, ".cache/huggingface/hub", {}}},
    };
    // The list above has no size check of its own at compile time, so it is compared with the
    // table before either is indexed.
    ASSERT_EQ(expected.size(), kCategories.size());
    for (std::size_t i = 0; i < kCategories.size(); ++i) {
        SCOPED_TRACE(kCategories[i].id);
        // A missing or extra root ends the whole test here, as the inner loop indexes both lists
        // by the same `r`. The trace tells which category it was.
        ASSERT_EQ(kCategories[i].roots.size(), expected[i].size());
        for (std::size_t r = 0; r < expected[i].size(); ++r) {
            const Root& root = kCategories[i].roots[r];
            EXPECT_EQ(root.kind, expected[i][r].kind);
            EXPECT_EQ(root.path, expected[i][r].path);
            // Copied into a vector so that contents and order are compared with the expected list;
            // for kinds without a filter both must be empty.
            EXPECT_EQ(std::vector<std::string_view>(root.extensions.begin(), root.extensions.end()),
                      expected[i][r].extensions);
        }
    }
}

// Walks the whole table rather than just the two categories, so an exclude added to any other one
// is caught as well.
TEST(CategoryTable, ExcludesOnlyOnCachesAndDerivedData) {
    for (const CategoryDef& def : kCategories) {
        SCOPED_TRACE(def.id);
        const std::vector<std::string_view> excludes(def.excludes.begin(), def.excludes.end());
        if (def.id == "user_caches") {
            // Excludes are whole display names compared exactly: "com.apple.bird" keeps that one
            // folder out, but not a folder whose name merely begins with it. The order is part of
            // the comparison although `expand` finds a name at any position.
            EXPECT_EQ(excludes, (std::vector<std::string_view>{"CloudKit", "com.apple.bird", "com.apple.akd",
                                                                "FamilyCircle", "com.apple.containermanagerd",
                                                                "com.apple.HomeKit", "com.apple.findmy.fmipcore",
                                                                "com.apple.amsengagementd"}));
        } else if (def.id == "xcode_derived_data") {
            // This folder sits beside the per-project folders in DerivedData, so listing the
            // root's children would otherwise offer it as an item.
            EXPECT_EQ(excludes, std::vector<std::string_view>{"ModuleCache.noindex"});
        } else {
            EXPECT_TRUE(excludes.empty());
        }
    }
}

TEST(CategoryTable, OnlyBackupsAndArchivesNoteTheirNewestItem) {
    for (const CategoryDef& def : kCategories) {
        // Comparing the flag with the condition checks both ways: the two named categories must
        // have it set, and the others must not.
        EXPECT_EQ(def.notes_newest, def.id == "ios_backups" || def.id == "xcode_archives") << def.id;
    }
}

TEST(CategoryTable, ItselfDisplayNamesByExactRelativePath) {
    // One row for each Itself root of the table, 36 in all: 24 package caches, 10 editor caches,
    // OrbStack and Ollama. Names may repeat, since the macOS and the XDG location of one tool
    // share a name, as "Library/Caches/pip" and ".cache/pip" do.
    const std::pair<std::string_view, std::string_view> names[] = {
        {"Library/Caches/Homebrew", "Homebrew"},
        {".npm/_cacache", "npm"},
        {"Library/Caches/Yarn", "Yarn"},
        {"Library/Caches/pnpm", "pnpm"},
        {"Library/pnpm/store", "pnpm"},
        {"Library/Caches/pip", "pip"},
        {"Library/Caches/pypoetry", "Poetry"},
        {"Library/Caches/go-build", "Go build cache"},
        {"Library/Caches/CocoaPods", "CocoaPods"},
        {"Library/Caches/org.swift.swiftpm", "Swift Package Manager"},
        {"Library/Caches/deno", "Deno"},
        {".cargo/registry/cache", "Cargo downloads"},
        {".cargo/registry/src", "Cargo sources"},
        {".gradle/caches", "Gradle"},
        {".bun/install/cache", "Bun"},
        {".cache/uv", "uv"},
        {".cache/Homebrew", "Homebrew"},
        {".cache/yarn", "Yarn"},
        {".local/share/pnpm/store", "pnpm"},
        {".cache/pnpm", "pnpm"},
        {".cache/pip", "pip"},
        {".cache/pypoetry", "Poetry"},
        {".cache/go-build", "Go build cache"},
        {".cache/deno", "Deno"},
        {"Library/Application Support/Code/Cache", "VS Code cache"},
        {"Library/Application Support/Code/CachedData", "VS Code cached data"},
        {"Library/Application Support/Code/CachedExtensionVSIXs", "VS Code extension downloads"},
        {"Library/Application Support/Cursor/Cache", "Cursor cache"},
        {"Library/Application Support/Cursor/CachedData", "Cursor cached data"},
        {".config/Code/Cache", "VS Code cache"},
        {".config/Code/CachedData", "VS Code cached data"},
        {".config/Code/CachedExtensionVSIXs", "VS Code extension downloads"},
        {".config/Cursor/Cache", "Cursor cache"},
        {".config/Cursor/CachedData", "Cursor cached data"},
        {".orbstack/data", "OrbStack"},
        {".ollama/models", "Ollama"},
    };
    // The lookup gives an optional, and an empty one never equals a text, so a path without a name
    // fails here just as a wrong name does.
    for (const auto& [relative, name] : names) EXPECT_EQ(itself_display_name(relative), name) << relative;
    // Every Itself root of the table has a name.
    for (const CategoryDef& def : kCategories) {
        // Works from the table instead of the list above, so a newly added Itself root without a
        // name is caught even when nobody extends the list.
        for (const Root& root : def.roots) {
            if (root.kind == RootKind::Itself) {
                // Without a name the scan falls back on the last path component, and
                // ".cargo/registry/src" would be shown as just "src".
                EXPECT_TRUE(itself_display_name(root.path)) << root.path;
            }
        }
    }
    // Only the exact text finds a name.
    EXPECT_FALSE(itself_display_name("Library/Caches/pnpm/"));
    // A leading slash makes it another text, which is why the scan looks names up by the table's
    // path and not by the resolved one.
    EXPECT_FALSE(itself_display_name("/Library/Caches/pnpm"));
    // A parent of named roots has no name itself, so the lookup does not match by prefix.
    EXPECT_FALSE(itself_display_name("Library/Caches"));
}

TEST(JunkEnums, NumericOrderAndSerializedNames) {
    // Pins the number of the last value in each of these enums; a value inserted ahead of it would
    // shift the number and fail here.
    EXPECT_EQ(static_cast<int>(CategoryGroup::Downloads), 3);
    EXPECT_EQ(static_cast<int>(CategoryAction::AdviceOnly), 1);
    EXPECT_EQ(static_cast<int>(JunkSafety::Personal), 3);
    // The texts are spelled out, so renaming an enumerator cannot change the serialized form
    // unnoticed. Names of several words use underscores, as "move_to_trash" does.
    EXPECT_EQ(serialized_name(CategoryGroup::System), "system");
    EXPECT_EQ(serialized_name(CategoryGroup::Developer), "developer");
    EXPECT_EQ(serialized_name(CategoryGroup::Ai), "ai");
    EXPECT_EQ(serialized_name(CategoryGroup::Downloads), "downloads");
    EXPECT_EQ(serialized_name(CategoryAction::MoveToTrash), "move_to_trash");
    EXPECT_EQ(serialized_name(CategoryAction::AdviceOnly), "advice_only");
    EXPECT_EQ(serialized_name(JunkSafety::Regenerates), "regenerates");
    EXPECT_EQ(serialized_name(JunkSafety::Redownloads), "redownloads");
    EXPECT_EQ(serialized_name(JunkSafety::CostlyToRebuild), "costly_to_rebuild");
    EXPECT_EQ(serialized_name(JunkSafety::Personal), "personal");
}

TEST(ProjectConstants, AsWritten) {
    // "Code" and "code" are separate entries because they can be two different folders on a
    // case-sensitive disk. The order decides the order of the finds, and which root keeps a path
    // found twice.
    EXPECT_EQ(std::vector<std::string_view>(kProjectRoots.begin(), kProjectRoots.end()),
              (std::vector<std::string_view>{"Developer", "Projects", "Code", "code", "src", "dev", "repos", "GitHub",
                                             "Sites", "work", "Desktop", "Documents"}));
    // A local copy of a marker row without a default safety, so each expected row below states its
    // own.
    struct Row {
        std::string_view build, label, marker;
        JunkSafety safety;
    };
    // Row order counts where a build folder name repeats: with both Gradle settings files present,
    // the ".kts" row claims ".gradle" and the next row is passed over. Rows may also share a
    // marker; package.json vouches for "node_modules" and ".next" alike, and a folder holding all
    // three entries yields two candidates.
    const Row rows[] = {
        {"node_modules", "Node dependencies", "package.json", JunkSafety::Redownloads},
        {"target", "Rust build output", "Cargo.toml", JunkSafety::Regenerates},
        {".build", "SwiftPM build output", "Package.swift", JunkSafety::Regenerates},
        {"Pods", "CocoaPods", "Podfile", JunkSafety::Redownloads},
        {".next", "Next.js build cache", "package.json", JunkSafety::Regenerates},
        {".gradle", "Gradle project cache", "settings.gradle.kts", JunkSafety::Regenerates},
        {".gradle", "Gradle project cache", "settings.gradle", JunkSafety::Regenerates},
        {"build", "Gradle build output", "build.gradle.kts", JunkSafety::Regenerates},
        {".venv", "Python virtual environment", "pyproject.toml", JunkSafety::CostlyToRebuild},
        {"venv", "Python virtual environment", "requirements.txt", JunkSafety::CostlyToRebuild},
    };
    // Must hold before the loop, which indexes the table by the length of the local list.
    ASSERT_EQ(kProjectMarkers.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(kProjectMarkers[i].build_folder, rows[i].build);
        EXPECT_EQ(kProjectMarkers[i].label, rows[i].label);
        EXPECT_EQ(kProjectMarkers[i].marker, rows[i].marker);
        EXPECT_EQ(kProjectMarkers[i].safety, rows[i].safety);
    }
    // Four of these are build folder names in the marker rows too. That does not hide them from
    // the search: a build folder is recognised in its parent's listing, and the skip only keeps
    // the search from going inside. A "target" without Cargo.toml beside it is therefore neither
    // reported nor entered.
    EXPECT_EQ(std::vector<std::string_view>(kSearchSkipNames.begin(), kSearchSkipNames.end()),
              (std::vector<std::string_view>{"Pods", "dist", "build", "target", "vendor", "Library", "DerivedData",
                                             "node_modules"}));
    // Written without the dot and in small letters. The search compares them exactly, so
    // "Tool.app" is not entered while "Tool.APP" is still searched.
    EXPECT_EQ(std::vector<std::string_view>(kSearchSkipExtensions.begin(), kSearchSkipExtensions.end()),
              (std::vector<std::string_view>{"app", "xcodeproj", "xcarchive", "framework", "xcworkspace",
                                             "photoslibrary", "bundle"}));
    // Folders at depths 0 to 6 are listed, so a "node_modules" lying directly in a depth 6 folder
    // is still found.
    EXPECT_EQ(kSearchMaxDepth, 7u);
    EXPECT_EQ(kProjectBuildId, "project_build");
    EXPECT_EQ(kProjectBuildName, "Project build folders");
    // The text states the 30 days in words, so it has to change together with the threshold
    // checked below.
    EXPECT_EQ(kProjectBuildExplain,
              "Dependencies and build output inside your projects (node_modules, Rust target, Pods and more). "
              "Reinstalled or rebuilt the next time you work on the project. Only projects untouched for 30 days are "
              "selected.");
    // 30 days of 86,400 seconds each.
    EXPECT_EQ(kProjectAgeThresholdSeconds, 2'592'000);
    // The wording names the last two project roots, but the scan reports it when any existing root
    // lies inside a locked folder.
    EXPECT_EQ(kProjectNeedsAccess, "Project build folders in Desktop and Documents");
    // Spelled as bytes, so the check does not depend on how an editor saves the dot: a space, the
    // two UTF-8 bytes of U+00B7, a space. A project folder "site" then gives "site · Node
    // dependencies".
    EXPECT_EQ(kProjectNameSeparator, "\x20\xC2\xB7\x20");
}

}  // namespace
}  // namespace kelvo::cleanup
