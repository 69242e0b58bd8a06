// Emptying Recently Deleted: the files of assets deleted long enough ago
// leave the library through the caller's mover, then their rows go.

#include <unistd.h>

#include <cerrno>

#include "platform/photos/folder_library_session.h"
#include "platform/photos/folder_photo_platform.h"

namespace kelvo::platform {

namespace {

// One asset to purge. `files` is empty when no file of it was moved to Recently Deleted; such an
// asset still loses its rows.
struct ExpiredAsset {
    std::string id;
    std::vector<std::string> files;  // its files' paths in Recently Deleted, as the database has them
};

// The assets deleted at or before `deletedBy`, oldest deletion first.
std::expected<std::vector<ExpiredAsset>, PhotoPlatformError> expired_assets(SqliteDatabase& db, double deletedBy) {
    // The LEFT JOIN keeps assets without a trashed file, which come back as one row with a null
    // path. plan_deletion leaves such assets behind when their files were already missing. Sorting
    // by rowid after the deletion time keeps the rows of one asset together even when several were
    // deleted at the same moment.
    auto statement = db.prepare(
        "SELECT a.id, r.path FROM assets a "
        "LEFT JOIN resources r ON r.asset_id = a.id AND r.trashed_from IS NOT NULL "
        "WHERE a.trashed IS NOT NULL AND a.trashed <= ? ORDER BY a.trashed, a.rowid, r.ordinal");
    if (!statement) return std::unexpected(sqlite_failure(statement.error()));
    const std::vector<SqliteValue> cutoff{deletedBy};
    if (auto bound = statement->bind(cutoff); !bound)
        return std::unexpected(sqlite_failure(bound.error()));
    std::vector<ExpiredAsset> assets;
    while (true) {
        auto row = statement->step();
        if (!row) return std::unexpected(sqlite_failure(row.error()));
        if (!*row) break;
        std::string id = statement->text(0);
        // Comparing with the last asset alone is enough because the rows arrive grouped. Rows (A,
        // p1), (A, p2), (B, null) give A with two files and B with none.
        if (assets.empty() || assets.back().id != id) assets.push_back(ExpiredAsset{std::move(id), {}});
        if (!statement->isNull(1)) assets.back().files.push_back(statement->text(1));
    }
    return assets;
}

struct PresentFile {
    std::string relative;
    ExpiredFile file;
};

// The files of `asset` that are there to move. A missing or escaping path,
// or one outside the library's folders, has nothing.
std::vector<PresentFile> present_files(LibraryRoot& root, const ExpiredAsset& asset) {
    std::vector<PresentFile> present;
    for (const auto& relative : asset.files) {
        // A path without a slash has no folder for move_out to open, so it is passed over before
        // its status is asked.
        const auto st = relative.find('/') == std::string::npos ? std::nullopt : root.status(relative);
        if (!st) continue;
        present.push_back(PresentFile{relative, ExpiredFile{asset.id, root.path() + "/" + relative, st->st_size}});
    }
    return present;
}

// Moves one file through the mover, from a descriptor of its own folder.
std::expected<void, std::string> move_out(LibraryRoot& root, const PresentFile& present,
                                          const ExpiredFileMover& mover) {
    // The slash is there: present_files dropped the paths without one. "Recently Deleted/x.jpg"
    // splits into the folder "Recently Deleted" and the name "x.jpg".
    const auto slash = present.relative.find_last_of('/');
    const std::string folder = present.relative.substr(0, slash);
    const std::string name = present.relative.substr(slash + 1);
    const int fd = root.openFolder(folder);
    if (fd < 0) return std::unexpected(posix_failure(errno, root.path() + "/" + folder).message);
    // The descriptor is only lent to the mover for the length of this call and is closed right
    // after it, whether or not the move worked.
    auto moved = mover.move(fd, name, present.file);
    ::close(fd);
    return moved;
}

}  // namespace

// Works in three steps: list the files, hand them to the mover, then delete the rows of the assets
// whose files have gone. Rows go last so that a stop in between leaves rows naming missing files;
// a later purge passes over those files and finishes the job.
std::expected<PurgeOutcome, PhotoPlatformError> FolderPhotoPlatform::purgeDeletedBy(double deletedBy,
                                                                                    const ExpiredFileMover& mover) {
    std::lock_guard lock(mutex_);
    const auto turn = changeLock_.hold();
    // Done before the paths are read, because a recorded move still pending could make a row and
    // the place of its file disagree.
    if (auto settled = settle_pending_moves(root_, db_); !settled) return std::unexpected(settled.error());
    root_.forgetFolders();
    auto expired = expired_assets(db_, deletedBy);
    if (!expired) return std::unexpected(expired.error());
    PurgeOutcome outcome;
    if (expired->empty()) return outcome;

    // Runs parallel to `expired`: files[i] belongs to (*expired)[i], so an asset with nothing to
    // move needs its empty entry too.
    std::vector<std::vector<PresentFile>> files;
    std::vector<ExpiredFile> planned;
    for (const auto& asset : *expired) {
        files.push_back(present_files(root_, asset));
        for (const auto& present : files.back()) planned.push_back(present.file);
    }
    // The mover sees the full list before the first file moves and can still refuse, in which case
    // neither files nor rows have changed.
    if (!planned.empty())
        if (auto ready = mover.planned(planned); !ready)
            return std::unexpected(PhotoPlatformError{kLibraryErrorDomain, 6, ready.error()});

    for (std::size_t i = 0; i < expired->size(); ++i) {
        // Stays true for an asset with no files present, so its rows are purged. If one of two
        // files fails to move, the asset keeps its rows, the failure goes into `stayed`, and a
        // later purge finds only the file that is left.
        bool allLeft = true;
        for (const auto& present : files[i]) {
            if (auto moved = move_out(root_, present, mover); !moved) {
                outcome.stayed.emplace_back(present.file, moved.error());
                allLeft = false;
            }
        }
        if (allLeft) outcome.purged.push_back((*expired)[i].id);
    }

    Session session(root_, db_);
    if (auto begun = session.begin(); !begun) return std::unexpected(begun.error());
    for (const auto& id : outcome.purged) {
        // The rows that refer to the asset go before the asset's own row. No change is logged,
        // since apply logged the deletion when the asset went into Recently Deleted.
        for (const char* sql : {"DELETE FROM album_assets WHERE asset_id = ?", "DELETE FROM resources WHERE asset_id = ?",
                                "DELETE FROM assets WHERE id = ?"})
            if (auto done = session.run(sql, {id}); !done) return std::unexpected(done.error());
    }
    if (auto committed = session.commit(); !committed) return std::unexpected(committed.error());
    return outcome;
}

}  // namespace kelvo::platform
