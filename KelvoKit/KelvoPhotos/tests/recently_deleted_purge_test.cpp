/*
 * Runs the purge of Recently Deleted against a photo library on disk and checks which photos
 * leave, what the result lists and what the journal records. Deletions are back-dated through the
 * fixture's clock before the purge is called with kNow, so a photo's age is kNow minus its
 * deletion time. Two tests move files into the system Trash and one uses a Trash that refuses. The
 * folder is counted on disk, while recover() shows the library's own view of what is left.
 */
#include "KelvoKit/KelvoPhotos/recently_deleted_purge.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <cstdlib>
#include <filesystem>

#include "engine/trash/system_trash.h"
#include "KelvoKit/KelvoPhotos/tests/library_journal_fixture.h"

namespace kelvo::kit {
namespace {

namespace fs = std::filesystem;

constexpr double kDay = 86'400;

// A Trash that takes nothing.
class RefusingTrash final : public trash::Trasher {
public:
    // The error carries the original path and a fixed message, which the refusal test expects to
    // find again as the reason.
    IoResult<std::string> trash_at(const AnchoredPath&, const std::string& original) override {
        return std::unexpected(IoError{IoErrorKind::PermissionDenied, "Permission denied (os error 13)", 13, original});
    }
};

// What trash-list prints for the Trash of the test's data folder.
std::string trashList() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string command = "XDG_DATA_HOME='" + std::string(data) + "' trash-list 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    // A short read is not the end: exactly n bytes are appended each time, and only a read of 0
    // stops the loop.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

class RecentlyDeletedPurgeTest : public LibraryJournalTest {
protected:
    // The lambda reads deletedAt at each call, so changing the field moves the time the library
    // sees from then on.
    RecentlyDeletedPurgeTest() { libraryClock = [this] { return deletedAt; }; }

    // A photo deleted `days` before now; its id.
    std::string deletedDaysAgo(double days) {
        const std::string id = add();
        // Must be set before deleteAssets, which takes its time from the clock. For 31 days this
        // is 31 * 86,400 = 2,678,400 seconds before kNow.
        deletedAt = static_cast<double>(kNow) - days * kDay;
        auto deleted = library->deleteAssets({id});
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The && chain stops before an absent result is dereferenced.
        EXPECT_TRUE(deleted.has_value() && *deleted && (*deleted)->size() == 1u);
        return id;
    }

    // Counts the folder's direct entries without descending; a missing folder throws instead of
    // counting as 0.
    std::size_t recentlyDeleted() {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir / "Lib.photoslibrary/Recently Deleted"),
                                                      fs::directory_iterator()));
    }

    // In seconds, on the same scale as kNow.
    double deletedAt = 0;
};

TEST_F(RecentlyDeletedPurgeTest, APhotoDeleted31DaysAgoGoesToTheTrashAndOneDeleted29DaysAgoStays) {
    const std::string old = deletedDaysAgo(31);
    const std::string recent = deletedDaysAgo(29);
    ASSERT_EQ(recentlyDeleted(), 2u);
    trash::SystemTrash trasher;

    auto purged = purgeRecentlyDeleted(*library, trasher, journal, kNow);
    ASSERT_TRUE(purged.has_value()) << purged.error();
    // The ids of purged photos and the files moved are separate lists; here both hold one entry,
    // for the older photo.
    EXPECT_EQ(purged->purged, std::vector<std::string>{old});
    ASSERT_EQ(purged->moved.size(), 1u);
    EXPECT_TRUE(purged->stayed.empty());
    const MovedItem& moved = purged->moved.front();
    EXPECT_TRUE(moved.original.starts_with((dir / "Lib.photoslibrary/Recently Deleted/").string())) << moved.original;
    EXPECT_EQ(moved.bytes, 1000u);

    // In the person's Trash, as other tools see it, and no longer in Recently Deleted.
    const fs::path trashFiles = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash/files";
    EXPECT_TRUE(moved.trashed.starts_with(trashFiles.string())) << moved.trashed;
    EXPECT_TRUE(fs::is_regular_file(moved.trashed));
    EXPECT_EQ(fs::file_size(moved.trashed), 1000u);
    EXPECT_FALSE(fs::exists(moved.original));
    // Runs only where the trash-list tool is installed; elsewhere the file checks above have to
    // do.
    if (std::system("command -v trash-list >/dev/null 2>&1") == 0) {
        EXPECT_NE(trashList().find(moved.original), std::string::npos) << trashList();
    }
    EXPECT_EQ(recentlyDeleted(), 1u);
    // Comes after the folder count, since recovering takes photos out of it. Both ids are passed,
    // and the purged one is left out of the count without failing the call.
    auto recovered = library->recover({old, recent});
    ASSERT_TRUE(recovered.has_value());
    EXPECT_EQ(*recovered, 1) << "only the photo deleted 29 days ago is still in Recently Deleted";

    // One batch in the history, from the photo library.
    const auto batches = journal.batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].source, kRecentlyDeletedPurgeSource);
    EXPECT_EQ(batches[0].moved, purged->moved);
    EXPECT_EQ(batches[0].at, kNow);
}

TEST_F(RecentlyDeletedPurgeTest, NothingDueMovesNothingAndWritesNoHistory) {
    deletedDaysAgo(29);
    trash::SystemTrash trasher;
    auto purged = purgeRecentlyDeleted(*library, trasher, journal, kNow);
    ASSERT_TRUE(purged.has_value()) << purged.error();
    EXPECT_TRUE(purged->purged.empty());
    EXPECT_TRUE(purged->moved.empty());
    EXPECT_EQ(recentlyDeleted(), 1u);
    // Stronger than an empty batch list: the journal file itself must not have been created.
    EXPECT_FALSE(fs::exists(journal.path()));
}

TEST_F(RecentlyDeletedPurgeTest, APhotoTheTrashRefusesStaysInRecentlyDeleted) {
    // At 40 days the photo is past the age that gets purged in the first test, so only the refusal
    // can keep it.
    const std::string old = deletedDaysAgo(40);
    RefusingTrash trasher;
    auto purged = purgeRecentlyDeleted(*library, trasher, journal, kNow);
    // A refused item is reported in `stayed`; the purge as a whole still succeeds.
    ASSERT_TRUE(purged.has_value()) << purged.error();
    EXPECT_TRUE(purged->purged.empty());
    EXPECT_TRUE(purged->moved.empty());
    ASSERT_EQ(purged->stayed.size(), 1u);
    EXPECT_EQ(purged->stayed[0].reason, "Permission denied (os error 13)");
    EXPECT_EQ(recentlyDeleted(), 1u);

    // Tried again at every start: a batch that moved nothing would repeat in the history each time.
    EXPECT_TRUE(journal.batches().empty());
    // Still the person's to recover.
    auto recovered = library->recover({old});
    ASSERT_TRUE(recovered.has_value());
    EXPECT_EQ(*recovered, 1);
}

}  // namespace
}  // namespace kelvo::kit
