/*
 * Checks how a status record becomes FileFacts: first from a stat filled in by hand, then from
 * real entries in a scratch folder, and last with a marker function installed that decides the
 * dataless flag.
 */
#include "engine/fs/fsmeta.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "test-support/scratch_dir.h"

namespace kelvo::fsmeta {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

TEST(FileFacts, FromMetadataRules) {
    struct stat st {};
    st.st_mode = S_IFLNK | 0777;
    // Blocks count 512 bytes each, so 8 of them give the 4096 expected below.
    st.st_blocks = 8;
    st.st_mtim.tv_sec = -5;     // before 1970
    st.st_atim.tv_sec = 1234;
    st.st_atim.tv_nsec = 999999999;
    st.st_nlink = 3;
    FileFacts facts = FileFacts::from_metadata(st);
    EXPECT_EQ(facts.allocated, 4096u);
    EXPECT_TRUE(facts.is_symlink);
    EXPECT_FALSE(facts.is_dir);
    // A time before 1970 reads as 0, not as a huge unsigned number.
    EXPECT_EQ(facts.mtime, 0);
    EXPECT_EQ(facts.atime, 1234);
    EXPECT_EQ(facts.nlink, 3u);
    EXPECT_FALSE(facts.dataless);

    // 2^55 blocks times 512 is 2^64, one more than 64 bits hold, so the result must stop at the
    // maximum instead of wrapping to 0.
    st.st_blocks = static_cast<blkcnt_t>(1) << 55;  // product past 64 bits
    EXPECT_EQ(FileFacts::from_metadata(st).allocated, std::numeric_limits<std::uint64_t>::max());
    st.st_blocks = -1;
    EXPECT_EQ(FileFacts::from_metadata(st).allocated, std::numeric_limits<std::uint64_t>::max());
}

TEST(FileFacts, ReadFromDiskWithoutFollowingLinks) {
    ScratchDir dir;
    write_file(dir / "empty", "");
    write_file(dir / "one", "x");
    fs::create_directory(dir / "folder");
    // The target is a folder, so is_dir would be true below if the read followed the link.
    fs::create_directory_symlink(dir / "folder", dir / "link");
    fs::create_hard_link(dir / "one", dir / "one-again");

    EXPECT_EQ(read((dir / "empty").string())->allocated, 0u);
    EXPECT_GT(read((dir / "one").string())->allocated, 0u);
    const auto link = read((dir / "link").string());
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->is_symlink);
    EXPECT_FALSE(link->is_dir);
    EXPECT_TRUE(read((dir / "folder").string())->is_dir);
    const auto a = *read((dir / "one").string());
    const auto b = *read((dir / "one-again").string());
    EXPECT_EQ(a.dev, b.dev);
    EXPECT_EQ(a.ino, b.ino);
    EXPECT_GE(a.nlink, 2u);

    const auto missing = read((dir / "nothing").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
    EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");
}

// mark_one takes the inode to match from this global, which is therefore set before the marker is
// installed.
std::uint64_t g_marked_ino = 0;
bool mark_one(std::uint64_t, std::uint64_t ino) { return ino == g_marked_ino; }

TEST(FileFacts, PlaceholderSeamMarksEntries) {
    ScratchDir dir;
    write_file(dir / "cloud", "x");
    g_marked_ino = read((dir / "cloud").string())->ino;
    set_placeholder_marker(mark_one);
    EXPECT_TRUE(read((dir / "cloud").string())->dataless);
    // Without the marker the same file reads as not dataless, and later reads in this process are
    // not affected by it.
    set_placeholder_marker(nullptr);
    EXPECT_FALSE(read((dir / "cloud").string())->dataless);
}

}  // namespace
}  // namespace kelvo::fsmeta
