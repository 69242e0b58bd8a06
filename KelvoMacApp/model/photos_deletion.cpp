// The photos model's keep and delete: decisions and receipts in the photo
// store, the report trimmed after.

#include <QPointer>
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include <chrono>

#include "KelvoKit/KelvoCore/uuid.h"
#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/photos_model.h"
#include "KelvoMacApp/model/photos_report_edits.h"
#include "KelvoMacApp/model/photos_store_wait.h"

namespace kelvo::app {

// One queued caller of `deleteSelection`. The promise carries no value: finishing it is the signal
// that the turn has come.
struct PhotosModel::Waiter {
    QPromise<void> turn;
};

PhotosModel::~PhotosModel() = default;

namespace {
// Seconds since the system clock's epoch with the fraction kept: 1500 ms after it becomes 1.5.
kit::Date dateOf(std::chrono::system_clock::time_point at) {
    return kit::Date{std::chrono::duration<double>(at.time_since_epoch()).count()};
}

// The job owns its ids, as the caller's list may change while it runs. The library is only
// referenced, so it must outlive the job.
QFuture<std::vector<kit::AssetRecord>> heldOffMain(QThreadPool& pool, const kit::PhotoLibrary& library,
                                                   std::vector<std::string> ids) {
    return offMain(pool, [&library, ids = std::move(ids)] { return library.records(ids); });
}

QFuture<kit::PhotoResult<void>> deleteOffMain(QThreadPool& pool, const kit::PhotoLibrary& library,
                                             std::vector<std::string> ids) {
    return offMain(pool, [&library, ids = std::move(ids)] { return library.deleteAssets(ids); });
}

QFuture<std::expected<client::TrashReport, std::string>> recordOffMain(QThreadPool& pool, PhotoDeletionJournal& journal,
                                                                      std::vector<std::string> ids) {
    return offMain(pool, [&journal, ids = std::move(ids)] { return journal.record(ids); });
}

QFuture<std::expected<client::RestoreResult, std::string>> putBackOffMain(QThreadPool& pool, PhotoDeletionJournal& journal,
                                                                         std::string batchId) {
    return offMain(pool, [&journal, batchId = std::move(batchId)] { return journal.putBack(batchId); });
}

// Call only on a failed result, since it reads `error()`. An error of another alternative makes
// `get_if` return null and counts as a real failure, not a cancel.
bool isCancel(const kit::PhotoResult<void>& result) {
    const auto* own = std::get_if<kit::PhotoLibraryError>(&result.error());
    return own && *own == kit::PhotoLibraryError::cancelled;
}
}  // namespace

// The group is taken by value: the coroutine still reads it after its waits, when the report it
// came from may have been replaced.
QCoro::Task<> PhotosModel::keepAll(kit::SmartGroup group) {
    // Unmarked before the first wait, so a deletion started meanwhile doesn't take photos that are
    // being kept.
    selection_.edit([&](Selection& selection) {
        for (const auto& id : group.members) selection.erase(id);
    });
    QPointer<AppModel> self(&model_);
    // One time for the whole group, however long the single writes take.
    const kit::Date now = dateOf(model_.clock().now());
    for (const auto& id : group.members) {
        // Leaves only the loop: without a store the group still goes from the report.
        if (!store_) break;
        QFuture<kit::StoreResult<void>> deciding =
            waitForStore(model_.pool(), store_->setDecision(kit::DecisionRecord(id, kit::Decision::keep, now, std::nullopt)));
        // The result is not looked at, so a decision that fails to save stops neither the others
        // nor the trim below.
        co_await deciding;
        if (!self) co_return;
    }
    // Read after the waits, so the trim applies to the report of now, not to the one shown when
    // the call began.
    if (report_.peek()) {
        kit::SmartCleanReport kept = withoutGroup(*report_.peek(), group.id);
        report_.edit([&](auto& report) { report = std::move(kept); });
    }
}

// Lets one `deleteNow` run at a time. With A running and B and C queued, A's end wakes B, B's end
// wakes C, and C's end finds the queue empty and clears `deleting_`.
QCoro::Task<StoreOutcome> PhotosModel::deleteSelection() {
    QPointer<AppModel> self(&model_);
    if (deleting_) {
        // One deletion at a time: the next reads the selection the last one left.
        auto waiter = std::make_shared<Waiter>();
        waiter->turn.start();
        // Queue and coroutine share the waiter, so the promise outlives its removal from the
        // queue.
        waiting_.push_back(waiter);
        QFuture<void> turn = waiter->turn.future();
        co_await turn;
        // The wait can outlast the app model, so `self` is checked before any member is touched;
        // the other waits follow the same rule.
        if (!self) co_return StoreOutcome::unchanged();
    }
    deleting_ = true;
    StoreOutcome outcome = co_await deleteNow();
    if (!self) co_return StoreOutcome::unchanged();
    // Runs after every outcome, also declined and failed ones; without it the queued callers would
    // wait on.
    finishDeletion();
    co_return outcome;
}

// On a handover `deleting_` stays true. A call that arrives before the woken caller resumes then
// queues instead of starting a second deletion.
void PhotosModel::finishDeletion() {
    if (waiting_.empty()) {
        deleting_ = false;
        return;
    }
    auto next = waiting_.front();
    // Removed before its promise finishes, so a later call can't give the same waiter a second
    // turn.
    waiting_.pop_front();
    next->turn.finish();
}

QCoro::Task<StoreOutcome> PhotosModel::deleteNow() {
    // A copy, because the selection can change during the waits below.
    const std::vector<std::string> ids(selection_.peek().begin(), selection_.peek().end());
    if (ids.empty()) co_return StoreOutcome::unchanged();
    QPointer<AppModel> self(&model_);
    QThreadPool& pool = model_.pool();

    // Only what the library still holds is asked about and receipted: ids
    // deleted meanwhile (elsewhere, or by an earlier run) were never moved now.
    QFuture<std::vector<kit::AssetRecord>> asking = heldOffMain(pool, library_, ids);
    std::vector<kit::AssetRecord> held = co_await asking;
    if (!self) co_return StoreOutcome::unchanged();
    std::vector<std::string> heldIDs;
    for (const auto& record : held) heldIDs.push_back(record.id);
    // With nothing left in the library, the ids are only cleared from the store and the model. No
    // receipt is written, and the outcome is a success that moved nothing.
    if (heldIDs.empty()) {
        if (store_) {
            QFuture<kit::StoreResult<void>> removing = waitForStore(pool, store_->removeAssets(ids));
            co_await removing;
            if (!self) co_return StoreOutcome::unchanged();
        }
        applyDeletion(ids);
        co_return StoreOutcome::went({});
    }

    // Summed now, since `applyDeletion` erases the records the sizes come from.
    const std::int64_t bytes = this->bytes(heldIDs);
    const auto& records = records_.peek();
    // One held photo without a record, or with an estimated size, makes the whole sum inexact.
    // With a and b exact and c unrecorded, `bytes` covers a and b and `exact` is false.
    const bool exact = std::all_of(heldIDs.begin(), heldIDs.end(), [&](const std::string& id) {
        auto found = records.find(id);
        return found != records.end() && found->second.fileSizeIsExact;
    });

    QFuture<kit::PhotoResult<void>> deleting = deleteOffMain(pool, library_, heldIDs);
    kit::PhotoResult<void> deleted = co_await deleting;
    if (!self) co_return StoreOutcome::unchanged();
    if (!deleted) {
        // A cancel returns before anything is changed, so the marks stay and no error text is set.
        if (isCancel(deleted)) co_return StoreOutcome::declined();
        std::string message = "The photo library couldn't delete them: " + kit::describe(deleted.error());
        errorMessage_.set(message);
        co_return StoreOutcome::failed(std::move(message));
    }
    // Written only once the library has deleted. If 5 were selected and 3 still held, the receipt
    // says 3, while all 5 ids leave the store and the model.
    if (store_) {
        kit::DeletionReceipt receipt(kit::UUID::random(), dateOf(model_.clock().now()),
                                     static_cast<std::int64_t>(heldIDs.size()), bytes, exact);
        QFuture<kit::StoreResult<void>> receipting = waitForStore(pool, store_->addReceipt(std::move(receipt)));
        co_await receipting;
        if (!self) co_return StoreOutcome::unchanged();
    }
    if (store_) {
        QFuture<kit::StoreResult<void>> removing = waitForStore(pool, store_->removeAssets(ids));
        co_await removing;
        if (!self) co_return StoreOutcome::unchanged();
    }
    // Trims the model before the journal is written, so the lists don't wait for it.
    applyDeletion(ids);
    std::optional<std::string> batchId = co_await journalDeletion(heldIDs);
    if (!self) co_return StoreOutcome::unchanged();
    // Set last, when the batch id is known, so the notice and its Undo appear together.
    lastDeleted_.edit([&](auto& last) {
        last = LastDeleted{.count = static_cast<std::int64_t>(heldIDs.size()), .bytes = bytes, .batchId = batchId};
    });
    co_return StoreOutcome::went(std::move(heldIDs));
}

QCoro::Task<std::optional<std::string>> PhotosModel::journalDeletion(std::vector<std::string> ids) {
    if (!journal_) co_return std::nullopt;
    QPointer<AppModel> self(&model_);
    QFuture<std::expected<client::TrashReport, std::string>> recording = recordOffMain(model_.pool(), *journal_, std::move(ids));
    std::expected<client::TrashReport, std::string> recorded = co_await recording;
    if (!self) co_return std::nullopt;
    // The photos are in Recently Deleted either way; without its batch the
    // deletion is only left without an Undo.
    if (!recorded || recorded->moved == 0) co_return std::nullopt;
    // `undoLastDeletion` looks the batch up in the runner's history, so that is reloaded before
    // the id is handed out. Only the local result is used after this wait.
    co_await model_.runner().loadHistory();
    co_return recorded->batchId;
}

QCoro::Task<StoreOutcome> PhotosModel::undoLastDeletion() {
    const auto& last = lastDeleted_.peek();
    if (!last || !last->batchId) co_return StoreOutcome::unchanged();
    // Copied out because `last` refers to the value that the next statement resets.
    const std::string batchId = *last->batchId;
    // Reset before the restore starts, so a second Undo finds no batch and returns unchanged.
    lastDeleted_.edit([](auto& deleted) { deleted.reset(); });
    for (const auto& batch : model_.runner().history())
        if (batch.batchId == batchId) co_return co_await model_.runner().restore(batch);
    co_return StoreOutcome::unchanged();
}

// The new scan is started but not awaited, so the result returns before the library has been
// indexed again. It runs only if something came back and a report exists.
QCoro::Task<std::expected<client::RestoreResult, std::string>> PhotosModel::putBack(std::string batchId) {
    if (!journal_) co_return std::unexpected(std::string("Kelvo can't put photos back without the photo library"));
    QPointer<AppModel> self(&model_);
    QFuture<std::expected<client::RestoreResult, std::string>> putting =
        putBackOffMain(model_.pool(), *journal_, std::move(batchId));
    std::expected<client::RestoreResult, std::string> put = co_await putting;
    if (!self) co_return std::unexpected(std::string());
    // The photos are the library's again: a scanned library is read again to show them.
    if (put && !put->restored.empty() && report_.peek()) scan();
    co_return put;
}

// Takes deleted ids out of the records and the report, then drops the marks and the proposal that
// may have set them. Ids without a record cause no edit of the records.
void PhotosModel::applyDeletion(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        if (records_.peek().contains(id)) records_.edit([&](Records& records) { records.erase(id); });
    }
    if (report_.peek()) {
        kit::SmartCleanReport trimmed = withoutPhotos(*report_.peek(), {ids.begin(), ids.end()});
        report_.edit([&](auto& report) { report = std::move(trimmed); });
    }
    selection_.set({});
    proposal_.edit([](auto& proposal) { proposal.reset(); });
}

}  // namespace kelvo::app
