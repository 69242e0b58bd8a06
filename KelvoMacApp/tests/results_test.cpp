// Results a person can undo: photos moved to Recently Deleted and an item
// moved from the quarantine to the Trash each leave a History batch and a
// receipt whose Undo puts them back the way they went.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <qcoro/qcorotask.h>

#include <mutex>

#include "KelvoMacApp/pages/photos/photo_thumbnails.h"
#include "KelvoMacApp/pages/photos/photos_page.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/theme/theme_settings.h"
#include "KelvoMacApp/theme/theme_store.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/photos_fixture.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/recording_alerts.h"
#include "platform/desktop/fakes/recording_workspace.h"

namespace kelvo::app {
namespace {

using testing::waitUntil;

// A photo deletion history over the fake engine's: a recorded deletion
// becomes the engine's newest batch, as the journal they share makes it.
class RecordingPhotoJournal final : public PhotoDeletionJournal {
public:
    // The engine is held by reference and not owned, so it must outlive the journal.
    explicit RecordingPhotoJournal(testing::FakeEngine& engine) : engine_(engine) {}

    // Holds the lock for the whole call, so the id list and the batch in the engine go in together
    // as far as other record and putBack calls can tell.
    std::expected<client::TrashReport, std::string> record(const std::vector<std::string>& ids) override {
        std::lock_guard lock(mutex_);
        recorded.push_back(ids);
        // The batch id is fixed, so a fixture is good for one deletion: after a second one,
        // putBack("photos-1") would match both batches and return the files of both.
        client::HistoryBatch batch{.batchId = "photos-1", .at = 1, .source = "photos", .bytes = 0, .moved = {},
                                   .skipped = {}, .restored = {}, .restorable = ids.size()};
        // The id becomes the last part of both paths, so "a" moves from /lib/originals/a. That
        // original path, not the id, is what an undo later reports.
        for (const auto& id : ids) batch.moved.push_back({"/lib/originals/" + id, "/lib/Recently Deleted/" + id, 10});
        // Goes in at the front because the tests read the newest batch as history()[0].
        engine_.batches.insert(engine_.batches.begin(), batch);
        // Ten bytes an id, the same size given to the moved entries: two ids would report 20.
        return client::TrashReport{.batchId = batch.batchId, .moved = ids.size(), .bytesMoved = 10 * ids.size(), .skipped = {}};
    }
    // An unknown batch id gives an empty result, not an error. Nothing checks restorable either,
    // so putting the same batch back twice succeeds twice and is recorded twice, which the first
    // test counts on.
    std::expected<client::RestoreResult, std::string> putBack(const std::string& batchId) override {
        std::lock_guard lock(mutex_);
        putBacks.push_back(batchId);
        client::RestoreResult result;
        for (auto& batch : engine_.batches)
            if (batch.batchId == batchId) {
                for (const auto& moved : batch.moved) result.restored.push_back(moved.original);
                // Assigned rather than appended, so a repeated put-back leaves the batch with the
                // same list instead of a doubled one.
                batch.restored = result.restored;
                batch.restorable = 0;
            }
        return result;
    }

    // One inner list per call, so comparing with {{"a"}} proves both a single call and a single id
    // in it.
    std::vector<std::vector<std::string>> recorded;
    std::vector<std::string> putBacks;

private:
    testing::FakeEngine& engine_;
    std::mutex mutex_;
};

// The base is built first, so engine is there for the journal to bind to. The journal is declared
// before the model and therefore destroyed after it, which keeps the pointer set in photos valid
// for the model's whole life.
struct PhotoResults : testing::PhotosFixture {
    RecordingPhotoJournal journal{*engine};
    std::unique_ptr<AppModel> model;

    explicit PhotoResults(bool journalled = true) {
        add("a", 0, 10);
        add("b", 9000, 10);
        analysis.everyPhoto = true;
        // Has to come before makePhotos, so the model is made with the journal in place. Left
        // unset, the deletion still works but gets no batch id.
        if (journalled) photos.journal = &journal;
        model = makePhotos();
        model->photos().scan();
        EXPECT_TRUE(waitUntil([&] { return model->photos().state().isDone(); }));
        // deleteA toggles "a", which selects it only if nothing is selected yet. A selection left
        // by the scan would turn that toggle into a deselection, or add "b" to the deletion.
        model->photos().clearSelection();
    }
    PhotosModel& photoModel() { return model->photos(); }
    // Selects "a" and deletes it, running the event loop until the task is done so that waitFor
    // can hand over its result at once.
    StoreOutcome deleteA() {
        photoModel().toggle("a");
        QCoro::Task<StoreOutcome> deleting = photoModel().deleteSelection();
        EXPECT_TRUE(waitUntil([&] { return deleting.isReady(); }, 20000));
        return QCoro::waitFor(deleting);
    }
};

// Follows one batch all the way round: record puts it in the engine's list, the history shows it,
// and the undo comes back through putBack. The engine's own restore counter has to stay at 0
// throughout.
TEST(PhotoResults, ADeletionIsAPhotosBatchWhoseUndoRecoversThroughTheLibraryNotTheTrash) {
    PhotoResults f;
    EXPECT_EQ(f.deleteA(), StoreOutcome::went({"a"}));
    EXPECT_EQ(f.journal.recorded, (std::vector<std::vector<std::string>>{{"a"}}));
    ASSERT_TRUE(f.photoModel().lastDeleted());
    EXPECT_EQ(f.photoModel().lastDeleted()->batchId, "photos-1");
    ASSERT_EQ(f.model->runner().history().size(), 1u) << "History lists the batch as soon as the receipt shows";
    EXPECT_EQ(f.model->runner().history()[0].source, "photos");

    QCoro::Task<StoreOutcome> undoing = f.photoModel().undoLastDeletion();
    // An assertion, not an expectation, because waitFor on a task that never finishes would go on
    // waiting without a limit.
    ASSERT_TRUE(waitUntil([&] { return undoing.isReady(); }, 20000));
    EXPECT_EQ(QCoro::waitFor(undoing), StoreOutcome::went({"/lib/originals/a"}));
    EXPECT_EQ(f.journal.putBacks, std::vector<std::string>{"photos-1"});
    EXPECT_EQ(f.engine->restores, 0) << "never a Trash put-back behind the library's back";
    EXPECT_FALSE(f.photoModel().lastDeleted()) << "the receipt goes with its Undo";
    // The fake set this to 0 in the engine's list, so seeing it here means the model read its
    // history again after the undo.
    EXPECT_EQ(f.model->runner().history()[0].restorable, 0u);

    // History's Put back of the same batch asks the library again, never the engine.
    QCoro::Task<StoreOutcome> again = f.model->runner().restore(f.model->runner().history()[0]);
    ASSERT_TRUE(waitUntil([&] { return again.isReady(); }, 20000));
    // One call from the undo and one from the history. The batch had nothing restorable left by
    // then, yet it still went to the journal.
    EXPECT_EQ(f.journal.putBacks.size(), 2u);
    EXPECT_EQ(f.engine->restores, 0);
}

TEST(PhotoResults, WithoutAPhotoLibraryADeletionHasNoUndoAndItsBatchIsNotPutBackFromTheTrash) {
    PhotoResults f(false);
    EXPECT_EQ(f.deleteA(), StoreOutcome::went({"a"}));
    ASSERT_TRUE(f.photoModel().lastDeleted());
    // The receipt exists but carries no batch id, and that is what leaves the undo below with
    // nothing to do.
    EXPECT_FALSE(f.photoModel().lastDeleted()->batchId);
    QCoro::Task<StoreOutcome> undoing = f.photoModel().undoLastDeletion();
    // Checked without running the event loop: with no batch to put back, the task must already be
    // complete when the call returns.
    ASSERT_TRUE(undoing.isReady());
    EXPECT_EQ(QCoro::waitFor(undoing), StoreOutcome::unchanged());

    // Restorable is 1, so the failure below cannot be put down to an empty batch; the "photos"
    // source without a journal is what stops it.
    const client::HistoryBatch older{.batchId = "old", .at = 1, .source = "photos", .bytes = 1,
                                     .moved = {{"/lib/originals/x", "/lib/Recently Deleted/x", 1}}, .skipped = {},
                                     .restored = {}, .restorable = 1};
    QCoro::Task<StoreOutcome> putting = f.model->runner().restore(older);
    ASSERT_TRUE(waitUntil([&] { return putting.isReady(); }, 20000));
    EXPECT_EQ(QCoro::waitFor(putting).ending, StoreOutcome::Ending::failed);
    EXPECT_EQ(f.engine->restores, 0);
    EXPECT_TRUE(f.model->errorMessage().has_value());
}

// The button is looked up in both passes and differs in visibility, not in existence.
TEST(PhotoResults, TheReceiptOffersUndoOnlyForAJournalledDeletion) {
    for (bool journalled : {true, false}) {
        // A new fixture for each pass, so the receipt and batch of the first cannot show up in the
        // second.
        PhotoResults f(journalled);
        platform::FixedAppearance desktop;
        ThemeStore theme(f.defaults);
        ThemeSettings themeSettings(f.defaults, theme, desktop);
        platform::RecordingWorkspace workspace;
        platform::RecordingAlerts alerts;
        Registry registry;
        AppContext context{*f.model, theme, themeSettings, workspace, alerts, f.clock, registry};
        PhotoThumbnails thumbnails(f.library, f.model->pool(), 1.0);
        // Declared after everything it refers to, so it is destroyed first, while the context,
        // theme and thumbnails still exist.
        PhotosPage page(context, thumbnails);
        page.resize(1000, 650);
        // isVisible is false for a child of a window that was not shown, so without this the
        // journalled pass would fail.
        page.show();
        f.deleteA();
        testing::drainEvents();
        QAbstractButton* undo = nullptr;
        // findChildren also returns hidden buttons, which lets the pass without a journal find the
        // button and check that it is hidden.
        for (auto* button : page.findChildren<QAbstractButton*>())
            if (button->text() == "Undo") undo = button;
        ASSERT_NE(undo, nullptr);
        EXPECT_EQ(undo->isVisible(), journalled) << journalled;
        if (!journalled) continue;
        undo->click();
        // A click gives back no task to wait for, so the journal's record of the put-back stands
        // in for it. The events drained next let the page react.
        ASSERT_TRUE(waitUntil([&] { return !f.journal.putBacks.empty(); }, 20000));
        testing::drainEvents();
        EXPECT_FALSE(undo->isVisible()) << "the receipt closed";
    }
}

// The second value is where the file came from, and it is the path a successful move reports; the
// third is where the quarantine holds it.
client::QuarantinedItem heldItem() {
    return client::QuarantinedItem{"0123456789abcdef", "/h/Downloads/eicar.com", "/d/Quarantine/0123456789abcdef/eicar.com",
                                   "R", 1, std::nullopt};
}

TEST(QuarantineResults, MoveToTrashLeavesAHistoryBatchAndAReceiptWhoseUndoPutsItBack) {
    testing::ModelFixture f;
    const client::TrashReport report{.batchId = "q-1", .moved = 1, .bytesMoved = 68, .skipped = {}};
    // The answer to the move and the batch in the history are set separately. The shared id "q-1"
    // is what ties the receipt to the batch its Undo needs.
    f.engine->trashAnswer = report;
    f.engine->batches = {client::HistoryBatch{.batchId = "q-1", .at = 1, .source = "quarantine", .bytes = 68,
                                              .moved = {{"/h/Downloads/eicar.com", "/t/files/eicar.com", 68}},
                                              .skipped = {}, .restored = {}, .restorable = 1}};
    auto model = f.make();
    QCoro::Task<StoreOutcome> trashing = model->malware().trashQuarantined(heldItem());
    ASSERT_TRUE(waitUntil([&] { return trashing.isReady(); }, 20000));
    EXPECT_EQ(QCoro::waitFor(trashing), StoreOutcome::went({"/h/Downloads/eicar.com"}));
    EXPECT_EQ(model->runner().lastReport(), report) << "the receipt every move leaves";
    EXPECT_TRUE(model->runner().lastRefused().empty());
    EXPECT_EQ(model->runner().history(), f.engine->batches) << "read before the receipt shows, so Undo finds it";

    model->runner().undoLastRun();
    // A batch with the source "quarantine" is put back by the engine, unlike a "photos" one. The
    // receipt is checked right after, so it must be gone by the time the restore is counted.
    ASSERT_TRUE(waitUntil([&] { return f.engine->restores == 1; }, 20000));
    EXPECT_FALSE(model->runner().lastReport());
}

TEST(QuarantineResults, AFailedMoveToTrashLeavesNoReceipt) {
    testing::ModelFixture f;
    // The call as a whole fails here, which is different from a report that lists skipped files:
    // there is no report to make a receipt from.
    f.engine->trashAnswer = std::unexpected(client::CallError{client::KelvoError::Failed("the Trash is full")});
    auto model = f.make();
    QCoro::Task<StoreOutcome> trashing = model->malware().trashQuarantined(heldItem());
    ASSERT_TRUE(waitUntil([&] { return trashing.isReady(); }, 20000));
    EXPECT_EQ(QCoro::waitFor(trashing).ending, StoreOutcome::Ending::failed);
    EXPECT_FALSE(model->runner().lastReport());
}

}  // namespace
}  // namespace kelvo::app
