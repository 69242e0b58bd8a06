/*
 * Checks the totals that path_size gives for one path: allocated bytes, number of files and a
 * modification time. Fixture trees are built in a scratch folder, and the result is held against
 * two other walks, a serial reference walk and the storage walk that fills a node table. The
 * remaining tests cover a cancelled token, a single file and a missing path, with expected values
 * read straight from the file system.
 */
#include "engine/tree/path_size.h"

#include <gtest/gtest.h>

#include "engine/tree/tests/walk_reference.h"
#include "engine/tree/tests/walk_test_support.h"
#include "test-support/fixture_tree.h"
#include "test-support/scratch_dir.h"

namespace kelvo::tree {
namespace {

using kelvo::testing::ScratchDir;

TEST(PathSizeTest, FolderTotalsFollowTheWalkRules) {
    ScratchDir dir;
    kelvo::testing::build_fixture_tree(dir.path(), kelvo::testing::awkward_fixture());
    const auto reference = testing::reference_walk(dir.str());
    const auto size = path_size(dir.str(), CancelToken{});
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->bytes, reference.root_bytes);
    EXPECT_EQ(size->files, reference.folders.at(dir.str()).files);
    EXPECT_EQ(size->newest_mtime, reference.folders.at(dir.str()).mtime);
}

// The totals come from a walk that builds no tree; they must be the ones the
// storage walk gives its root, packages, links and hard links included.
TEST(PathSizeTest, AgreesWithTheStorageWalkRoot) {
    ScratchDir dir;
    kelvo::testing::build_fixture_tree(dir.path(), kelvo::testing::awkward_fixture());
    WalkOptions options;
    options.one_volume = true;
    const auto tree = testing::walk(dir.str(), options);
    ASSERT_TRUE(tree.has_value());
    const Node& root = tree->nodes.front();
    EXPECT_EQ(path_size(dir.str(), CancelToken{}), (PathSize{root.bytes, root.files, root.mtime}));
}

TEST(PathSizeTest, CancelledBeforeTheStartCountsTheRootAlone) {
    ScratchDir dir;
    kelvo::testing::build_fixture_tree(dir.path(), {kelvo::testing::file("a/b.bin", 5 * 4096)});
    CancelToken cancel;
    cancel.cancel();
    const auto facts = fsmeta::read(dir.str());
    // Nothing below the root is counted, so the 20480 bytes written to a/b.bin are absent and the
    // file count is 0.
    EXPECT_EQ(path_size(dir.str(), cancel), (PathSize{facts->allocated, 0, facts->mtime}));
}

TEST(PathSizeTest, FileAndMissingPath) {
    ScratchDir dir;
    kelvo::testing::build_fixture_tree(dir.path(), {kelvo::testing::file("one.bin", 5 * 4096)});
    const std::string one = dir.str() + "/one.bin";
    const auto facts = fsmeta::read(one);
    EXPECT_EQ(path_size(one, CancelToken{}), (PathSize{facts->allocated, 1, facts->mtime}));
    // A missing path gives no value instead of zero totals, so callers can tell it from an empty
    // file.
    EXPECT_EQ(path_size(dir.str() + "/missing", CancelToken{}), std::nullopt);
}

}  // namespace
}  // namespace kelvo::tree
