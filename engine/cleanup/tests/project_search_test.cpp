/*
 * Runs the project search over home folders that FakeHome lays out on disk. Each test creates
 * projects, calls settle() so that folder times are the chosen ages, and compares what
 * find_projects() returns by path, name, safety or project time. Folders that must not be searched
 * hold a complete project of their own, so entering one by mistake shows up as an extra result.
 * The last test also calls search() directly to check its depth limit.
 */
#include "engine/cleanup/project_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cleanup/project_constants.h"
#include "engine/cleanup/tests/fake_home.h"
#include "engine/guard/privacy.h"

namespace kelvo::cleanup {
namespace {

using testing::FakeHome;
using testing::kDay;

constexpr std::int64_t kNow = 1'700'000'000;
// A middle dot (U+00B7) in UTF-8 with a space on either side, as it stands between project and
// folder kind in item names.
const std::string kDot = " \xC2\xB7 ";

struct Found {
    std::string relative;
    std::string name;
    JunkSafety safety;
    bool operator==(const Found&) const = default;
};

// Lets gtest print readable entries when a comparison of Found lists fails.
std::ostream& operator<<(std::ostream& out, const Found& f) { return out << "{" << f.relative << ", " << f.name << "}"; }

// Also checks that every candidate is in the project category and has a project time. These are
// EXPECTs because gtest's ASSERT macros need a function that returns void.
std::vector<Found> found(const FakeHome& home, const std::vector<Candidate>& candidates) {
    std::vector<Found> out;
    for (const auto& c : candidates) {
        EXPECT_EQ(c.category, kProjectCategory);
        EXPECT_TRUE(c.project_mtime);
        // Cuts off the home path and the slash after it: under a home of "/t/home", 7 characters,
        // the text from index 8 on remains, such as "Projects/shop/.next".
        out.push_back({c.path.substr(home.home().size() + 1), c.name, c.safety});
    }
    return out;
}

std::vector<Found> search_home(const FakeHome& home, const std::vector<std::string>& locked = {}) {
    return found(home, find_projects(home.home(), locked, CancelToken()).candidates);
}

TEST(ProjectSearch, MarkersDecideWhatIsABuildFolder) {
    FakeHome home(kNow);
    // node_modules and .next beside package.json: both, in marker order; neither is searched.
    home.file("Projects/shop/package.json", 10, 0);
    home.file("Projects/shop/.next/cache/x", 10, 0);
    home.file("Projects/shop/node_modules/left-pad/index.js", 10, 0);
    // A full project inside node_modules: if the search went in, inner/node_modules would be
    // listed as well.
    home.file("Projects/shop/node_modules/inner/package.json", 10, 0);
    home.folder("Projects/shop/node_modules/inner/node_modules", 0);
    // node_modules without package.json: nothing, and not descended into.
    home.file("Projects/loose/node_modules/deep/package.json", 10, 0);
    home.folder("Projects/loose/node_modules/deep/node_modules", 0);
    // venv without requirements.txt is an ordinary folder and is searched.
    home.file("Projects/py/venv/tool/Cargo.toml", 10, 0);
    home.folder("Projects/py/venv/tool/target", 0);
    // .gradle beside both settings files: one item.
    home.file("Projects/android/settings.gradle.kts", 10, 0);
    home.file("Projects/android/settings.gradle", 10, 0);
    home.file("Projects/android/build.gradle.kts", 10, 0);
    home.folder("Projects/android/.gradle", 0);
    home.folder("Projects/android/build/outputs", 0);
    // build without build.gradle.kts: not an item and never entered.
    home.file("Projects/plain/build/app/package.json", 10, 0);
    home.folder("Projects/plain/build/app/node_modules", 0);
    // A marker that is a folder counts; a build "folder" that is a file does not.
    home.folder("Projects/swift/Package.swift", 0);
    home.folder("Projects/swift/.build", 0);
    home.file("Projects/pods/Podfile", 10, 0);
    // Podfile is present, so what rules this out is that Pods is a file.
    home.file("Projects/pods/Pods", 10, 0);
    home.file("Projects/rust/Cargo.toml", 10, 0);
    home.folder("Projects/rust/target/debug", 0);
    home.file("Projects/ml/pyproject.toml", 10, 0);
    home.folder("Projects/ml/.venv/lib", 0);
    home.file("Projects/ml2/requirements.txt", 10, 0);
    home.folder("Projects/ml2/venv/lib", 0);
    // A claimed build folder is not searched, even one whose name is not skipped.
    home.file("Projects/ml2/venv/lib/pkg/package.json", 10, 0);
    home.folder("Projects/ml2/venv/lib/pkg/node_modules", 0);
    home.settle();

    std::vector<Found> all = search_home(home);
    // This test is about which folders are found, not their order, so the list is sorted by path.
    // A dot sorts before letters, which puts .gradle ahead of build and .next ahead of
    // node_modules.
    std::sort(all.begin(), all.end(), [](const Found& a, const Found& b) { return a.relative < b.relative; });
    EXPECT_EQ(all, (std::vector<Found>{
                       {"Projects/android/.gradle", "android" + kDot + "Gradle project cache", JunkSafety::Regenerates},
                       {"Projects/android/build", "android" + kDot + "Gradle build output", JunkSafety::Regenerates},
                       {"Projects/ml/.venv", "ml" + kDot + "Python virtual environment", JunkSafety::CostlyToRebuild},
                       {"Projects/ml2/venv", "ml2" + kDot + "Python virtual environment", JunkSafety::CostlyToRebuild},
                       {"Projects/py/venv/tool/target", "tool" + kDot + "Rust build output", JunkSafety::Regenerates},
                       {"Projects/rust/target", "rust" + kDot + "Rust build output", JunkSafety::Regenerates},
                       {"Projects/shop/.next", "shop" + kDot + "Next.js build cache", JunkSafety::Regenerates},
                       {"Projects/shop/node_modules", "shop" + kDot + "Node dependencies", JunkSafety::Redownloads},
                       {"Projects/swift/.build", "swift" + kDot + "SwiftPM build output", JunkSafety::Regenerates},
                   }));
}

// Compared without sorting. .next is created first and also comes first alphabetically, so
// node_modules can lead only because of the marker order.
TEST(ProjectSearch, OneFolderYieldsItsItemsInMarkerOrder) {
    FakeHome home(kNow);
    home.folder("Code/web/.next", 0);
    home.folder("Code/web/node_modules", 0);
    home.file("Code/web/package.json", 10, 0);
    home.settle();
    EXPECT_EQ(search_home(home), (std::vector<Found>{
                                     {"Code/web/node_modules", "web" + kDot + "Node dependencies", JunkSafety::Redownloads},
                                     {"Code/web/.next", "web" + kDot + "Next.js build cache", JunkSafety::Regenerates},
                                 }));
}

TEST(ProjectSearch, DepthLimitAndSkippedFolders) {
    FakeHome home(kNow);
    // Makes the smallest complete project in dir. Since it would be found wherever the search
    // looks, its absence from the result means that dir was never listed.
    auto project = [&](const std::string& dir) {
        home.file(dir + "/package.json", 10, 0);
        home.folder(dir + "/node_modules", 0);
    };
    // With dev as depth 0, the folders 1 to 5 are depths 1 to 5 and six is depth 6. The next
    // project has one more level and falls outside.
    project("dev/1/2/3/4/5/six");        // listed at depth 6: found
    project("dev/1/2/3/4/5/6/seven");    // depth 7 is never listed
    project("dev/Tool.app/inner");        // bundle extension: skipped
    project("dev/Tool.APP/inner");        // extensions are case-sensitive
    project("dev/.hidden/inner");         // hidden folders are skipped
    project("dev/vendor/inner");
    project("dev/Library/inner");
    project("dev/dist/inner");
    project("dev/Thing.xcodeproj/inner");
    home.file("dev/real/package.json", 10, 0);
    home.folder("dev/real/node_modules", 0);
    // Following this link would list the project in dev/real a second time as
    // dev/linked/node_modules.
    home.symlink("dev/linked", home.path("dev/real"));   // links are not followed
    home.settle();
    std::vector<Found> all = search_home(home);
    std::vector<std::string> paths;
    for (const auto& f : all) paths.push_back(f.relative);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"dev/1/2/3/4/5/six/node_modules", "dev/Tool.APP/inner/node_modules",
                                               "dev/real/node_modules"}));
}

TEST(ProjectSearch, ProjectTimeIsTheNewestOtherEntry) {
    FakeHome home(kNow);
    home.file("work/app/package.json", 10, 40 * kDay);
    home.folder("work/app/src", 12 * kDay);
    home.file("work/app/node_modules/x/index.js", 10, 0);   // the build folder's own time does not count
    // Replaces the default of a thousand days that file() noted for node_modules when it created
    // the folder. The age of 0 matters for .next below, which sees node_modules as a neighbour.
    home.folder("work/app/node_modules", 0);
    home.folder("work/app/.next", 20 * kDay);
    // Until this call the folders carry the real time of their creation, which has nothing to do
    // with kNow.
    home.settle();
    const auto result = find_projects(home.home(), {}, CancelToken());
    // An ASSERT, because the lines below index both candidates and must not run on a shorter list.
    ASSERT_EQ(result.candidates.size(), 2u);
    // For node_modules the newest other entry is src (12 days); for .next it is node_modules itself.
    EXPECT_EQ(result.candidates[0].project_mtime, kNow - 12 * kDay);
    EXPECT_EQ(result.candidates[1].project_mtime, kNow);
}

// Both marker files are dated now, so counting either would give kNow. The expected 40 days come
// from package.json, the newest entry left once node_modules itself is set aside.
TEST(ProjectSearch, FinderMarkersDoNotMakeAProjectRecent) {
    FakeHome home(kNow);
    home.file("work/app/package.json", 10, 40 * kDay);
    home.folder("work/app/node_modules", 50 * kDay);
    home.file("work/app/.DS_Store", 10, 0);
    home.file("work/app/.localized", 10, 0);
    home.settle();
    const auto result = find_projects(home.home(), {}, CancelToken());
    ASSERT_EQ(result.candidates.size(), 1u);
    EXPECT_EQ(result.candidates[0].project_mtime, kNow - 40 * kDay);
}

TEST(ProjectSearch, RootsInOrderAndLockedRootsNeedAccessOnce) {
    FakeHome home(kNow);
    // Created in a different order from the one expected below, to show that the results follow
    // the search's own list of roots.
    for (const std::string root : {"Documents", "Desktop", "work", "Developer", "Code"}) {
        home.file(root + "/p/Cargo.toml", 10, 0);
        home.folder(root + "/p/target", 0);
    }
    // The search has to pass over it without failing or reporting anything.
    home.file("src", 10, 0);  // a file, not a project root
    home.settle();

    auto result = find_projects(home.home(), {}, CancelToken());
    std::vector<std::string> order;
    for (const auto& f : found(home, result.candidates)) order.push_back(f.relative);
    EXPECT_EQ(order, (std::vector<std::string>{"Developer/p/target", "Code/p/target", "work/p/target",
                                               "Desktop/p/target", "Documents/p/target"}));
    EXPECT_FALSE(result.needs_access);

    // With the locked locations passed in, Desktop and Documents drop out while the other three
    // keep their order. needs_access is a single flag for the whole search, however many roots
    // were locked.
    result = find_projects(home.home(), privacy::locked_locations(home.home()), CancelToken());
    order.clear();
    for (const auto& f : found(home, result.candidates)) order.push_back(f.relative);
    EXPECT_EQ(order, (std::vector<std::string>{"Developer/p/target", "Code/p/target", "work/p/target"}));
    EXPECT_TRUE(result.needs_access);

    // Locked project roots that do not exist need nothing.
    FakeHome bare(kNow);
    bare.folder("Projects", 0);
    EXPECT_FALSE(find_projects(bare.home(), privacy::locked_locations(bare.home()), CancelToken()).needs_access);
}

TEST(ProjectSearch, NamesAreTextAndPathsStayRaw) {
    FakeHome home(kNow);
    // The byte E9 on its own is not valid UTF-8. The path must keep it unchanged, or it would no
    // longer name the folder on disk; the display name gets U+FFFD (EF BF BD) in its place.
    home.file("repos/caf\xe9/Podfile", 10, 0);
    home.folder("repos/caf\xe9/Pods", 0);
    home.settle();
    const auto result = find_projects(home.home(), {}, CancelToken());
    ASSERT_EQ(result.candidates.size(), 1u);
    EXPECT_EQ(result.candidates[0].path, home.path("repos/caf\xe9/Pods"));
    EXPECT_EQ(result.candidates[0].name, "caf\xEF\xBF\xBD" + kDot + "CocoaPods");
}

TEST(ProjectSearch, CancelledSearchFindsNothingMore) {
    FakeHome home(kNow);
    home.file("Projects/a/Cargo.toml", 10, 0);
    home.folder("Projects/a/target", 0);
    home.settle();
    CancelToken cancel;
    // Cancelled before the search starts, so even a project that would be found is not reported.
    cancel.cancel();
    EXPECT_TRUE(find_projects(home.home(), {}, cancel).candidates.empty());

    std::vector<Candidate> out;
    // A fresh token, so that the depth alone stops the search: a folder at kSearchMaxDepth is not
    // listed, while one level less finds its target folder. search() adds to out, which is still
    // empty when the second call begins.
    search(home.path("Projects/a"), kSearchMaxDepth, CancelToken(), out);
    EXPECT_TRUE(out.empty());
    search(home.path("Projects/a"), kSearchMaxDepth - 1, CancelToken(), out);
    EXPECT_EQ(out.size(), 1u);
}

}  // namespace
}  // namespace kelvo::cleanup
