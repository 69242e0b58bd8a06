#include "engine/tree/parallel_walk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "test-support/fixture_tree.h"
#include "test-support/scratch_dir.h"

namespace kelvo::tree {
namespace {

using kelvo::testing::build_fixture_tree;
using kelvo::testing::file;
using kelvo::testing::folder;
using kelvo::testing::ScratchDir;

// Lists every entry's path below the root, folders before their contents, and
// answers what the test asks of it.
struct PathVisitor {
    struct Folder {
        std::string path;
        std::vector<std::string> found;
        std::vector<std::size_t> subfolder_at;  // index into `found` after which each subfolder's finds go
    };

    std::string stop_at;    // an entry name answered with Stop
    std::string skip;       // a folder name answered with Skip
    std::string throw_at;   // an entry name whose visit throws
    std::mutex errors_lock;
    std::vector<IoError> errors;  // guarded by errors_lock

    Visit enter(Folder&) { return Visit::Continue; }
    void failed(Folder&, const IoError& error) {
        const std::lock_guard lock(errors_lock);
        errors.push_back(error);
    }
    Visit visit(Folder& folder, listdir::Entry& entry, Folder& subfolder) {
        if (entry.name == throw_at) throw std::runtime_error("visitor failed at " + entry.name);
        if (entry.name == stop_at) return Visit::Stop;
        std::string path = folder.path + "/" + entry.name;
        folder.found.push_back(path);
        if (entry.name == skip) return Visit::Skip;
        if (entry.facts.is_dir) {
            folder.subfolder_at.push_back(folder.found.size());
            subfolder.path = std::move(path);
        }
        return Visit::Continue;
    }
    void join(Folder& folder, std::span<Folder> subfolders) {
        std::vector<std::string> joined;
        std::size_t next = 0;
        for (std::size_t s = 0; s < subfolders.size(); ++s) {
            for (; next < folder.subfolder_at[s]; ++next) joined.push_back(folder.found[next]);
            joined.insert(joined.end(), subfolders[s].found.begin(), subfolders[s].found.end());
        }
        for (; next < folder.found.size(); ++next) joined.push_back(folder.found[next]);
        folder.found = std::move(joined);
    }
};

std::vector<std::string> walk_paths(const std::string& root, PathVisitor& visitor,
                                    const CancelToken& cancel = CancelToken()) {
    PathVisitor::Folder top;
    top.path = root;
    ParallelWalk<PathVisitor>(visitor, cancel).run(root, top, RootLinks::NoFollow);
    return top.found;
}

// The same walk by plain recursion on one thread, in listing order. A folder
// that can't be read (the fixture's locked one, unless the tests run as root)
// is found but not entered, as the walk does.
void serial_paths(const std::string& folder, std::vector<std::string>& out) {
    auto listing = listdir::list(folder);
    if (!listing) return;
    for (const auto& entry : *listing) {
        const std::string path = folder + "/" + entry.name;
        out.push_back(path);
        if (entry.facts.is_dir) serial_paths(path, out);
    }
}

std::vector<kelvo::testing::FixtureEntry> wide_tree() {
    std::vector<kelvo::testing::FixtureEntry> entries;
    for (int a = 0; a < 6; ++a) {
        for (int b = 0; b < 6; ++b) {
            const std::string base = "a" + std::to_string(a) + "/b" + std::to_string(b);
            entries.push_back(file(base + "/f", 1));
            entries.push_back(folder(base + "/c/d"));
        }
        entries.push_back(file("a" + std::to_string(a) + "/file", 1));
    }
    return entries;
}

TEST(ParallelWalkTest, ResultsJoinInListingOrderOnAnyNumberOfWorkers) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), wide_tree());
    build_fixture_tree(dir.path(), kelvo::testing::awkward_fixture());
    std::vector<std::string> serial;
    serial_paths(dir.str(), serial);

    PathVisitor on_pool;
    EXPECT_EQ(walk_paths(dir.str(), on_pool), serial);
    // One worker: the walk runs inline in that arena.
    PathVisitor on_one;
    std::vector<std::string> one_worker;
    tbb::task_arena(1).execute([&] { one_worker = walk_paths(dir.str(), on_one); });
    EXPECT_EQ(one_worker, serial);
}

std::size_t open_descriptors() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

// Folders are opened from their parent, held open for them: every one is
// closed once the walk ends, whether it ran through, skipped or stopped, and
// a root given with a trailing "/" is walked the same.
TEST(ParallelWalkTest, EveryFolderIsClosedWhenTheWalkEnds) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), wide_tree());
    const std::size_t before = open_descriptors();
    PathVisitor whole;
    const auto found = walk_paths(dir.str(), whole);
    PathVisitor slashed;
    EXPECT_EQ(walk_paths(dir.str() + "/", slashed).size(), found.size());
    PathVisitor skipping;
    skipping.skip = "b3";
    walk_paths(dir.str(), skipping);
    PathVisitor stopping;
    stopping.stop_at = "c";
    walk_paths(dir.str(), stopping);
    EXPECT_TRUE(whole.errors.empty() && slashed.errors.empty() && skipping.errors.empty());
    EXPECT_EQ(open_descriptors(), before);
}

TEST(ParallelWalkTest, SkipLeavesAFolderAndStopEndsTheWalk) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {file("keep/inside", 1), file("left/inside", 1), folder("deep/er/est")});
    PathVisitor skipping;
    skipping.skip = "left";
    const auto found = walk_paths(dir.str(), skipping);
    EXPECT_NE(std::find(found.begin(), found.end(), dir.str() + "/keep/inside"), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), dir.str() + "/left"), found.end());
    EXPECT_EQ(std::find(found.begin(), found.end(), dir.str() + "/left/inside"), found.end());

    // Stop at a top entry: no folder is entered, whatever the listing order.
    PathVisitor stopping;
    stopping.stop_at = "keep";
    PathVisitor::Folder top;
    top.path = dir.str();
    ParallelWalk<PathVisitor> walk(stopping, CancelToken());
    walk.run(dir.str(), top, RootLinks::NoFollow);
    EXPECT_TRUE(walk.stopped());
    for (const auto& path : top.found) EXPECT_EQ(path.find('/', dir.str().size() + 1), std::string::npos) << path;
}

TEST(ParallelWalkTest, ACancelledWalkListsNothing) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), wide_tree());
    CancelToken cancel;
    cancel.cancel();
    PathVisitor visitor;
    EXPECT_TRUE(walk_paths(dir.str(), visitor, cancel).empty());
}

TEST(ParallelWalkTest, AFailureReachesTheVisitorWithItsError) {
    ScratchDir dir;
    PathVisitor missing;
    PathVisitor::Folder top;
    ParallelWalk<PathVisitor>(missing, CancelToken()).run(dir.str() + "/absent", top, RootLinks::NoFollow);
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].kind, IoErrorKind::NotFound);
    EXPECT_EQ(missing.errors[0].path, dir.str() + "/absent");

    // A root that is a link is not followed unless asked.
    build_fixture_tree(dir.path(), {file("real/inside", 1), kelvo::testing::symbolic_link("link", "real")});
    PathVisitor link;
    top.path = dir.str() + "/link";
    ParallelWalk<PathVisitor>(link, CancelToken()).run(top.path, top, RootLinks::NoFollow);
    EXPECT_EQ(link.errors.size(), 1u);
    PathVisitor followed;
    top.found.clear();
    ParallelWalk<PathVisitor>(followed, CancelToken()).run(top.path, top, RootLinks::Follow);
    EXPECT_TRUE(followed.errors.empty());
    EXPECT_EQ(top.found, std::vector<std::string>{dir.str() + "/link/inside"});
}

TEST(ParallelWalkTest, AnUnreadableFolderFailsAndTheWalkGoesOn) {
    if (::geteuid() == 0) GTEST_SKIP() << "root lists folders whatever their mode";
    // The error's path is put together from the names above the folder, at
    // any depth, with the root's own path as given (a trailing slash kept once).
    struct Case {
        std::string closed;  // below the root
        std::string root_suffix;
    };
    for (const Case& c : {Case{"closed", ""}, Case{"a/b/c/closed", ""}, Case{"a/closed", "/"}}) {
        ScratchDir dir;
        build_fixture_tree(dir.path(), {file("open/inside", 1), file(c.closed + "/inside", 1), folder(c.closed, 0)});
        PathVisitor visitor;
        const auto found = walk_paths(dir.str() + c.root_suffix, visitor);
        ASSERT_EQ(visitor.errors.size(), 1u) << c.closed;
        EXPECT_EQ(visitor.errors[0].kind, IoErrorKind::PermissionDenied);
        EXPECT_EQ(visitor.errors[0].path, dir.str() + "/" + c.closed);
        EXPECT_NE(std::find(found.begin(), found.end(), dir.str() + c.root_suffix + "/open/inside"), found.end());
    }
}

TEST(ParallelWalkTest, AThrowingVisitorEndsTheWalkInsteadOfHangingIt) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), wide_tree());
    build_fixture_tree(dir.path(), {file("a3/b4/c/d/boom", 1)});
    PathVisitor visitor;
    visitor.throw_at = "boom";
    EXPECT_THROW(walk_paths(dir.str(), visitor), std::runtime_error);
}

}  // namespace
}  // namespace kelvo::tree
