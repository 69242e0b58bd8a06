/*
 * Translates between the app's deletion reports and the kit's journal functions. Both calls open
 * the journal afresh from its path, run the kit function on the library, and pass a failure on as
 * its error text.
 */
#include "KelvoMacApp/app/folder_photo_deletion_journal.h"

#include "KelvoKit/KelvoPhotos/photo_deletion_history.h"
#include "engine/base/saturating.h"

namespace kelvo::app {

std::expected<client::TrashReport, std::string> FolderPhotoDeletionJournal::record(const std::vector<std::string>& ids) {
    Journal journal(journalPath_, Clock::system());
    auto event = kit::journalPhotoDeletion(library_, journal, ids, unix_seconds());
    if (!event) return std::unexpected(std::move(event.error()));
    client::TrashReport report{.batchId = event->batch_id, .moved = event->moved.size(), .bytesMoved = 0, .skipped = {}};
    // A saturating sum stays at its limit where a plain one would wrap to a small figure.
    for (const auto& item : event->moved) report.bytesMoved = saturating_add(report.bytesMoved, item.bytes);
    return report;
}

std::expected<client::RestoreResult, std::string> FolderPhotoDeletionJournal::putBack(const std::string& batchId) {
    Journal journal(journalPath_, Clock::system());
    auto outcome = kit::putBackPhotoDeletion(library_, journal, batchId, unix_seconds());
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    client::RestoreResult result{.restored = std::move(outcome->restored), .failed = {}};
    // Items that could not be put back are part of a successful result, each with its reason.
    for (auto& failed : outcome->failed) result.failed.push_back({std::move(failed.path), std::move(failed.reason)});
    return result;
}

}  // namespace kelvo::app
