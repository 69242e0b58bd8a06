/*
 * Records photo deletions in the journal and reverses them through the photo library.
 * journalPhotoDeletion runs after the library has deleted, asks where the files lie now and
 * appends one event. putBackPhotoDeletion finds that batch by its id, lets the library recover
 * what is not yet restored, then looks at the disk to decide what to journal as restored or
 * failed.
 */
#include "KelvoKit/KelvoPhotos/photo_deletion_history.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/base/identifier.h"

namespace kelvo::kit {

namespace {
// lstat does not follow links, so a dangling symbolic link counts as present; any lstat error
// counts as absent.
bool present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}
}  // namespace

std::expected<TrashedEvent, std::string> journalPhotoDeletion(platform::FolderPhotoPlatform& library, Journal& journal,
                                                              const std::vector<std::string>& ids, std::int64_t now) {
    // No plan stands behind it: the person chose the photos on the page.
    TrashedEvent event{.batch_id = new_identifier(), .plan_id = {}, .at = now, .source = kPhotoDeletionSource,
                       .moved = {}, .skipped = {}};
    auto files = library.deletedFiles(ids);
    if (!files) return std::unexpected(library.root() + ": " + files.error().message);
    for (auto& file : *files)
        event.moved.push_back({std::move(file.original), std::move(file.path), static_cast<std::uint64_t>(file.bytes)});
    if (event.moved.empty()) return event;
    if (auto appended = journal.append(event); !appended) return std::unexpected(appended.error().text());
    return event;
}

std::expected<RestoreOutcome, std::string> putBackPhotoDeletion(platform::FolderPhotoPlatform& library, Journal& journal,
                                                                std::string_view batchId, std::int64_t now) {
    const auto listed = journal.batches();
    const auto batch = std::ranges::find(listed, batchId, &Batch::batch_id);
    if (batch == listed.end()) return std::unexpected("no such batch");
    if (batch->source != kPhotoDeletionSource) return std::unexpected("not a batch of photos");

    // These pointers lead into listed, which must stay alive and unchanged until the outcome is
    // built.
    std::vector<const MovedItem*> tried;
    std::vector<std::string> files;
    for (const auto& item : batch->moved) {
        // Items that an earlier put-back restored are skipped, so a repeated call tries only those
        // that failed before.
        if (std::ranges::find(batch->restored, item.original) != batch->restored.end()) continue;
        tried.push_back(&item);
        files.push_back(item.trashed);
    }
    // With everything already restored, the call succeeds with an empty outcome and journals
    // nothing.
    if (tried.empty()) return RestoreOutcome{};
    auto assets = library.deletedAssetsAt(files);
    if (!assets) return std::unexpected(library.root() + ": " + assets.error().message);
    // When no asset matches, recovery is skipped but the items are still checked and journalled
    // below.
    if (!assets->empty())
        if (auto recovered = library.recover(*assets); !recovered)
            return std::unexpected(library.root() + ": " + recovered.error().message);

    RestoreOutcome outcome;
    for (const MovedItem* item : tried) {
        // Both conditions are needed: another file may occupy the original path while the photo
        // still lies in Recently Deleted, and that is no restore.
        if (present(item->original) && !present(item->trashed)) outcome.restored.push_back(item->original);
        else outcome.failed.push_back({item->original, std::string(kNotInRecentlyDeletedText)});
    }
    const RestoredEvent event{std::string(batchId), now, outcome.restored, outcome.failed};
    if (auto appended = journal.append(event); !appended) return std::unexpected(appended.error().text());
    return outcome;
}

}  // namespace kelvo::kit
