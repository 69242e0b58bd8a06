#include "KelvoKit/KelvoPhotos/recently_deleted_purge.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "KelvoKit/KelvoCore/deletion_receipt.h"
#include "engine/base/identifier.h"
#include "engine/base/path_components.h"
#include "engine/fs/file_io.h"
#include "engine/trash/system_trash.h"
#include "platform/app_support.h"

namespace kelvo::kit {

std::expected<RecentlyDeletedPurge, std::string> purgeRecentlyDeleted(platform::FolderPhotoPlatform& library,
                                                                      trash::Trasher& trasher, Journal& journal,
                                                                      std::int64_t now) {
    RecentlyDeletedPurge result;
    // No plan stands behind it: the batch has no plan id.
    const TrashedEvent batch{.batch_id = new_identifier(),
                             .plan_id = {},
                             .at = now,
                             .source = kRecentlyDeletedPurgeSource,
                             .moved = {},
                             .skipped = {}};
    std::optional<PendingRuns::Run> run;
    // The files the mover could not move, for when the library's own answer is lost to its error.
    std::vector<SkippedItem> failed;
    const platform::ExpiredFileMover mover{
        // Recorded before anything moves, as a plan's run is, so a crash cannot lose what moved.
        .planned = [&](const std::vector<platform::ExpiredFile>& files) -> std::expected<void, std::string> {
            TrashedEvent planned = batch;
            for (const auto& file : files)
                planned.moved.push_back({file.path, {}, static_cast<std::uint64_t>(file.bytes)});
            auto begun = journal.begin_run(planned);
            if (!begun) return std::unexpected(begun.error().text());
            run.emplace(std::move(*begun));
            return {};
        },
        .move = [&](int folder, const std::string& name,
                    const platform::ExpiredFile& file) -> std::expected<void, std::string> {
            const int own = ::dup(folder);
            if (own < 0) return std::unexpected(os_error_text(errno));
            const AnchoredPath item{UniqueFd(own), file.path.substr(0, file.path.size() - name.size() - 1), name};
            auto trashed = trasher.trash_at(item, file.path);
            if (!trashed) {
                failed.push_back({file.path, trashed.error().text()});
                return std::unexpected(trashed.error().text());
            }
            result.moved.push_back({file.path, std::move(*trashed), static_cast<std::uint64_t>(file.bytes)});
            return {};
        }};
    const double deletedBy = static_cast<double>(now) - DeletionReceipt::kRecentlyDeletedSeconds;
    auto purged = library.purgeDeletedBy(deletedBy, mover);
    if (purged) {
        result.purged = std::move(purged->purged);
        for (const auto& [file, reason] : purged->stayed) result.stayed.push_back({file.path, reason});
    } else {
        result.stayed = std::move(failed);
    }
    // A purge that moved nothing writes no batch: it is tried again at every
    // opening, and the history would repeat the same refusal each time.
    if (run && !result.moved.empty()) {
        TrashedEvent event = batch;
        event.moved = result.moved;
        event.skipped = result.stayed;
        // A line that cannot be written leaves the run's record, which the
        // engine's next start turns into the line.
        if (auto appended = journal.append(event); !appended) return std::unexpected(appended.error().text());
        run->finish();
    } else if (run) {
        run->finish();
    }
    if (!purged) return std::unexpected(library.root() + ": " + purged.error().message);
    return result;
}

std::expected<RecentlyDeletedPurge, std::string> purgeRecentlyDeleted(platform::FolderPhotoPlatform& library) {
    const auto dataDir = platform::kelvo_data_dir();
    if (!dataDir) return std::unexpected("no data folder: HOME is not set");
    if (auto made = create_dir_all(*dataDir); !made) return std::unexpected(made.error().text());
    trash::SystemTrash trasher;
    Journal journal(path::join(*dataDir, kJournalFileName), Clock::system());
    return purgeRecentlyDeleted(library, trasher, journal, unix_seconds());
}

}  // namespace kelvo::kit
