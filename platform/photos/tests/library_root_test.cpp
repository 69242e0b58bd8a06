/*
 * Checks how a library root resolves relative paths, treats symbolic links and moves files, using
 * real files in a scratch folder. The fixture builds a library folder beside an outside folder,
 * with two links leading from the first to the second. Each test opens the root on the library
 * folder and compares its answers with what is on disk.
 */
#include "platform/photos/library_root.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

class LibraryRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(dir / "lib/originals/0/a.jpg", "abc");
        write_file(dir / "outside/secret.jpg", "secret!");
        fs::create_directory_symlink(dir / "outside", dir / "lib/originals/linked");
        // The target is relative to the link's own folder, so ../../ climbs from lib/originals to
        // the scratch folder. It resolves the same from lib/Recently Deleted, which is equally
        // deep.
        fs::create_symlink("../../outside/secret.jpg", dir / "lib/originals/escape.jpg");
        fs::create_directories(dir / "lib/Recently Deleted");
    }
    ScratchDir dir;
};

TEST_F(LibraryRootTest, PathsThatLeaveTheRootOrPassThroughLinksDoNotResolve) {
    auto root = LibraryRoot::open((dir / "lib").string());
    ASSERT_TRUE(root.has_value());
    EXPECT_TRUE(root->status("originals/0/a.jpg").has_value());
    // originals/../originals/0/a.jpg ends at a file that exists, so it is the form of the path
    // that is refused, not its target.
    for (const char* escaping : {"/etc/passwd", "../outside/secret.jpg", "originals/../originals/0/a.jpg",
                                 "originals//0/a.jpg", "./originals/0/a.jpg", "originals/linked/secret.jpg", ""}) {
        EXPECT_FALSE(root->status(escaping).has_value()) << escaping;
        EXPECT_LT(root->openForReading(escaping), 0) << escaping;
    }
}

TEST_F(LibraryRootTest, ALinkIsSizedAndMovedAsItselfAndNeverRead) {
    auto root = LibraryRoot::open((dir / "lib").string());
    ASSERT_TRUE(root.has_value());
    auto st = root->status("originals/escape.jpg");
    ASSERT_TRUE(st.has_value());
    EXPECT_TRUE(S_ISLNK(st->st_mode));
    EXPECT_LT(root->openForReading("originals/escape.jpg"), 0);
    ASSERT_EQ(root->move("originals/escape.jpg", "Recently Deleted/escape.jpg"), 0);
    EXPECT_TRUE(fs::is_symlink(dir / "lib/Recently Deleted/escape.jpg"));
    EXPECT_EQ(kelvo::testing::read_file(dir / "outside/secret.jpg"), "secret!");
}

TEST_F(LibraryRootTest, MovesNeverReplaceAndFindFoldersMadeAfterTheyWereCached) {
    auto root = LibraryRoot::open((dir / "lib").string());
    ASSERT_TRUE(root.has_value());
    write_file(dir / "lib/Recently Deleted/taken.jpg", "x");
    EXPECT_EQ(root->move("originals/0/a.jpg", "Recently Deleted/taken.jpg"), EEXIST);
    // The folder is cached, then replaced on disk by a new one.
    ASSERT_TRUE(root->status("originals/0/a.jpg").has_value());
    fs::rename(dir / "lib/originals/0", dir / "lib/old0");
    write_file(dir / "lib/originals/0/a.jpg", "new");
    // With the old folder gone, a lookup still tied to it would find no a.jpg. Both files are 3
    // bytes long, so it is the found status, not the size, that shows the new folder was reached.
    fs::remove_all(dir / "lib/old0");
    auto st = root->status("originals/0/a.jpg");
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->st_size, 3);
}

}  // namespace
}  // namespace kelvo::platform
