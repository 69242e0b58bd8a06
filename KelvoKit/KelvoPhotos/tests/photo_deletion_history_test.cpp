/*
 * Runs photo deletions through a real folder library and journal, and checks that they can be
 * recorded and undone. A test deletes photos first and then calls journalPhotoDeletion, which
 * records the files it finds in Recently Deleted as one batch. putBackPhotoDeletion takes that
 * batch's id, restores the files through the library and journals the result. Both sides are
 * checked: the files and assets on disk, and the batches read back from the journal.
 */
#include "KelvoKit/KelvoPhotos/photo_deletion_history.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "KelvoKit/KelvoPhotos/tests/library_journal_fixture.h"

namespace kelvo::kit {
namespace {

namespace fs = std::filesystem;

class PhotoDeletionHistoryTest : public LibraryJournalTest {
protected:
    // Asks for images and videos alike and counts what the library still holds; deleted photos are
    // left out, so three added and two deleted gives 1.
    std::size_t held() {
        platform::PhotoFetchOptions everything;
        everything.mediaTypes = {platform::MediaType::image, platform::MediaType::video};
        return library->fetchAssets(everything).size();
    }
};

TEST_F(PhotoDeletionHistoryTest, ADeletionIsOneBatchOfItsFilesThatPutsThePhotosBackThroughTheLibrary) {
    const std::string photo = add(false);
    const std::string live = add(true);
    const std::string kept = add(false);
    ASSERT_TRUE(library->deleteAssets({photo, live}).value());
    ASSERT_EQ(held(), 1u);

    const auto event = journalPhotoDeletion(*library, journal, {photo, live}, kNow);
    ASSERT_TRUE(event) << event.error();
    const auto batches = journal.batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].batch_id, event->batch_id);
    EXPECT_EQ(batches[0].source, "photos");
    ASSERT_EQ(batches[0].moved.size(), 3u) << "the Live Photo's two files and the photo's one";
    // The photo's 1000 bytes plus the Live Photo's 1000 and 3000 make 5000, over three files from
    // two assets.
    EXPECT_EQ(batches[0].bytes, 5000u);
    EXPECT_EQ(batches[0].restorable, 3u);
    for (const auto& item : batches[0].moved) {
        EXPECT_TRUE(item.original.starts_with((dir / "Lib.photoslibrary/originals/").string())) << item.original;
        EXPECT_TRUE(item.trashed.starts_with((dir / "Lib.photoslibrary/Recently Deleted/").string())) << item.trashed;
        EXPECT_TRUE(fs::exists(item.trashed));
    }

    const auto back = putBackPhotoDeletion(*library, journal, event->batch_id, kNow + 5);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->restored.size(), 3u);
    EXPECT_TRUE(back->failed.empty());
    EXPECT_EQ(held(), 3u) << "the library holds both photos again, as its own";
    // batches is a copy taken before the files went back, so it still has their original paths;
    // the new state has to be read from the journal again.
    for (const auto& item : batches[0].moved) EXPECT_TRUE(fs::exists(item.original)) << item.original;
    EXPECT_EQ(journal.batches()[0].restorable, 0u);
    EXPECT_EQ(journal.batches()[0].restored.size(), 3u);

    const auto again = putBackPhotoDeletion(*library, journal, event->batch_id, kNow + 6);
    ASSERT_TRUE(again) << again.error();
    EXPECT_TRUE(again->restored.empty() && again->failed.empty());
    // The two events are the deletion and the first putting back. Repeating the call succeeds with
    // empty lists and leaves the journal as it was.
    EXPECT_EQ(journal.events().size(), 2u) << "a batch put back whole writes nothing more";
}

TEST_F(PhotoDeletionHistoryTest, APhotoNoLongerInRecentlyDeletedFailsWithItsReason) {
    const std::string photo = add(false);
    ASSERT_TRUE(library->deleteAssets({photo}).value());
    const auto event = journalPhotoDeletion(*library, journal, {photo}, kNow);
    ASSERT_TRUE(event) << event.error();
    // Removes the file behind the library's back. The batch's restorable count drops to 0 although
    // no event was added, so it follows what is on disk.
    fs::remove(event->moved[0].trashed);
    EXPECT_EQ(journal.batches()[0].restorable, 0u);

    const auto back = putBackPhotoDeletion(*library, journal, event->batch_id, kNow);
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(back->restored.empty());
    // The loss is reported for the item, under its original path, while the call as a whole
    // succeeds.
    EXPECT_EQ(back->failed, (std::vector<SkippedItem>{{event->moved[0].original, "It's no longer in Recently Deleted"}}));
}

TEST_F(PhotoDeletionHistoryTest, OnlyAPhotosBatchIsPutBackAndNothingIsJournalledForNothingDeleted) {
    const std::string photo = add(false);
    // Still in the library: it has no file in Recently Deleted.
    const auto none = journalPhotoDeletion(*library, journal, {photo, "no-such-id"}, kNow);
    ASSERT_TRUE(none) << none.error();
    // The call succeeds with an event that has nothing in moved, and that event is not written to
    // the journal.
    EXPECT_TRUE(none->moved.empty());
    EXPECT_TRUE(journal.events().empty());

    // A batch from another source, "app", does exist in the journal, so the first refusal below is
    // about its source and the second about an unknown id.
    ASSERT_TRUE(journal.append(TrashedEvent{.batch_id = "b-trash", .plan_id = "p", .at = kNow, .source = "app",
                                            .moved = {{(dir / "x").string(), (dir / "t").string(), 1}}, .skipped = {}}));
    EXPECT_EQ(putBackPhotoDeletion(*library, journal, "b-trash", kNow).error(), "not a batch of photos");
    EXPECT_EQ(putBackPhotoDeletion(*library, journal, "b-none", kNow).error(), "no such batch");
    EXPECT_EQ(held(), 1u);
}

}  // namespace
}  // namespace kelvo::kit
