// Change requests on the folder library: a change block's requests are
// gathered first, deletions are put to the person, the file moves are
// recorded, then everything is done in one transaction; a failed file move
// puts back the moves made before it.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <tuple>
#include <unordered_set>

#include "platform/photos/folder_library_session.h"
#include "platform/photos/folder_photo_platform.h"
#include "platform/photos/photo_codecs.h"

namespace kelvo::platform {

namespace pv = photo_values;

// The requests of one change block, carried out after it returns.
class FolderPhotoPlatform::Changes : public PhotoChangeRequests {
public:
    // Additions and removals share one list so that apply carries them out in the order requested:
    // adding an asset to an album and then removing it leaves it out.
    struct Membership {
        std::string album;
        std::vector<std::string> assets;
        bool adding;
    };

    // Only gathers ids. Repeated, unknown or already deleted ones are sorted out later, in
    // plan_deletion.
    void deleteAssets(const std::vector<std::string>& ids) override {
        deletedAssets.insert(deletedAssets.end(), ids.begin(), ids.end());
    }
    void setFavorite(const std::string& id, bool favorite) override { favorites.emplace_back(id, favorite); }
    void createAsset(const PhotoAssetCreation& creation) override { creations.push_back(creation); }
    // The id is made now, before the album has a row, so the block can already use it. This works
    // because apply inserts the new albums before it handles memberships.
    std::optional<std::string> createAssetCollection(const std::string& title) override {
        newAlbums.emplace_back(new_uuid_text() + "/L0/040", title);
        return newAlbums.back().first;
    }
    // Answers from the collection alone and records nothing. addAssets and removeAssets do not
    // repeat this check.
    bool changeRequestForAssetCollection(const PhotoCollection& collection) override {
        return collection.canPerformEditOperation(pv::kEditOperationAddContent);
    }
    void addAssets(const PhotoCollection& collection, const std::vector<std::string>& ids) override {
        memberships.push_back(Membership{collection.localIdentifier, ids, true});
    }
    void removeAssets(const PhotoCollection& collection, const std::vector<std::string>& ids) override {
        memberships.push_back(Membership{collection.localIdentifier, ids, false});
    }
    void deleteAssetCollections(const std::vector<PhotoCollection>& collections) override {
        for (const auto& c : collections) deletedAlbums.push_back(c.localIdentifier);
    }

    std::vector<std::string> deletedAssets;
    // Applied in order, so the last request for an id wins.
    std::vector<std::pair<std::string, bool>> favorites;
    std::vector<PhotoAssetCreation> creations;
    std::vector<std::pair<std::string, std::string>> newAlbums;
    std::vector<Membership> memberships;
    std::vector<std::string> deletedAlbums;
};

namespace {

// Builds the text the prompter shows. Two assets and one album give "Delete 2 items from the photo
// library? ..." followed by a space and "Delete 1 album? ...".
std::string question(const FolderPhotoPlatform::Changes& pending) {
    std::string text;
    if (!pending.deletedAssets.empty()) {
        const auto n = pending.deletedAssets.size();
        text = "Delete " + std::to_string(n) + (n == 1 ? " item" : " items") +
               " from the photo library? Deleted items stay in Recently Deleted for 30 days, then move to the Trash.";
    }
    if (!pending.deletedAlbums.empty()) {
        const auto n = pending.deletedAlbums.size();
        if (!text.empty()) text += ' ';
        text += "Delete " + std::to_string(n) + (n == 1 ? " album" : " albums") +
                "? The photos in it stay in the library.";
    }
    return text;
}

using Session = FolderPhotoPlatform::Session;
using Step = std::expected<void, PhotoPlatformError>;

// One file of an asset moving into or out of Recently Deleted; `from` is
// left alone when its file is not there.
struct FileMove {
    // `asset` and `ordinal` name the resource row to update; both paths are relative to the
    // library root.
    std::string asset;
    std::int64_t ordinal;
    std::string from;
    std::string to;
    bool present;
};

// Picks the same files that move_files will really move, so the recorded plan and the work on disk
// agree.
std::vector<PlannedMove> moves_made(const std::vector<FileMove>& files) {
    std::vector<PlannedMove> moves;
    for (const auto& f : files)
        if (f.present) moves.push_back(PlannedMove{f.from, f.to});
    return moves;
}

// The ids once each, in their first order.
std::vector<std::string> distinct(const std::vector<std::string>& ids) {
    std::vector<std::string> once;
    std::unordered_set<std::string> seen;
    for (const auto& id : ids)
        if (seen.insert(id).second) once.push_back(id);
    return once;
}

// Walks the resource rows of the assets among `ids` that `assetSql` finds
// (each id once), handing each row to `visit` and each found id to `found`.
template <typename Visit>
std::expected<void, PhotoPlatformError> walk_resources(SqliteDatabase& db, const std::vector<std::string>& ids,
                                                       const char* assetSql, const char* resourcesSql,
                                                       std::vector<std::string>& found, Visit visit) {
    // The first statement decides whether an id counts, the second lists its files. Both are
    // prepared once and bound again for each id.
    auto asset = db.prepare(assetSql);
    auto resources = db.prepare(resourcesSql);
    if (!asset) return std::unexpected(sqlite_failure(asset.error()));
    if (!resources) return std::unexpected(sqlite_failure(resources.error()));
    for (const auto& id : distinct(ids)) {
        const std::vector<SqliteValue> key{id};
        if (auto bound = asset->bind(key); !bound) return std::unexpected(sqlite_failure(bound.error()));
        auto row = asset->step();
        if (!row) return std::unexpected(sqlite_failure(row.error()));
        // An id that is unknown or in the wrong state is skipped without an error, so deleting a
        // deleted asset or recovering a held one does nothing.
        if (!*row) continue;
        // Added before the files are read, so an asset without a single file row still counts as
        // found.
        found.push_back(id);
        if (auto bound = resources->bind(key); !bound) return std::unexpected(sqlite_failure(bound.error()));
        while (true) {
            auto file = resources->step();
            if (!file) return std::unexpected(sqlite_failure(file.error()));
            if (!*file) break;
            // `visit` reads the current row from the statement and must not step it, or this loop
            // would miss a row.
            visit(id, *resources);
        }
    }
    return {};
}

// The files of the held assets among `ids`, each to a new name in Recently
// Deleted; missing and escaping files have nothing to move.
std::expected<std::vector<FileMove>, PhotoPlatformError> plan_deletion(LibraryRoot& root, SqliteDatabase& db,
                                                                       const std::vector<std::string>& ids,
                                                                       std::vector<std::string>& held) {
    std::vector<FileMove> files;
    auto walked = walk_resources(
        db, ids, "SELECT 1 FROM assets WHERE id = ? AND trashed IS NULL",
        "SELECT ordinal, path FROM resources WHERE asset_id = ? AND trashed_from IS NULL ORDER BY ordinal", held,
        [&](const std::string& id, auto& resources) {
            std::string path = resources.text(1);
            // The row of a missing file keeps its path and its null trashed_from, and recovery
            // will not pick it up. The asset itself is already in `held` and is deleted all the
            // same.
            if (!root.status(path)) return;
            const std::string extension = safe_extension(path);
            // Recently Deleted is one flat folder, so each file gets a fresh UUID for a name.
            // "originals/3/3F..._1.HEIC" becomes "Recently Deleted/" plus the new UUID and
            // ".HEIC"; the old path is kept in trashed_from by move_files.
            files.push_back(FileMove{id, resources.integer(0), std::move(path),
                                     "Recently Deleted/" + new_uuid_text() + (extension.empty() ? "" : "." + extension),
                                     true});
        });
    if (!walked) return std::unexpected(walked.error());
    return files;
}

// The files of the deleted assets among `ids`, back to where they were. A
// file already back, or gone, needs only its row.
std::expected<std::vector<FileMove>, PhotoPlatformError> plan_recovery(LibraryRoot& root, SqliteDatabase& db,
                                                                       const std::vector<std::string>& ids,
                                                                       std::vector<std::string>& deleted) {
    std::vector<FileMove> files;
    auto walked = walk_resources(
        db, ids, "SELECT 1 FROM assets WHERE id = ? AND trashed IS NOT NULL",
        "SELECT ordinal, path, trashed_from FROM resources WHERE asset_id = ? AND trashed_from IS NOT NULL "
        "ORDER BY ordinal",
        deleted, [&](const std::string& id, auto& resources) {
            std::string from = resources.text(1);
            // An absent file still goes into the plan: its row gets the old path back and leaves
            // Recently Deleted with the asset.
            const bool present = root.status(from).has_value();
            files.push_back(FileMove{id, resources.integer(0), std::move(from), resources.text(2), present});
        });
    if (!walked) return std::unexpected(walked.error());
    return files;
}

// Moves the present files and sets their rows inside the session.
Step move_files(Session& session, const std::vector<FileMove>& files, bool intoTrash) {
    for (const auto& f : files) {
        if (f.present)
            if (auto moved = session.move(f.from, f.to); !moved) return moved;
        // Going in, the old path is saved in trashed_from; coming back, that column is cleared. A
        // failure here or in the move returns at once and leaves the putting back to the session's
        // destructor.
        auto marked = intoTrash
                          ? session.run("UPDATE resources SET path = ?, trashed_from = ? WHERE asset_id = ? AND ordinal = ?",
                                        {f.to, f.from, f.asset, f.ordinal})
                          : session.run("UPDATE resources SET path = ?, trashed_from = NULL WHERE asset_id = ? AND ordinal = ?",
                                        {f.to, f.asset, f.ordinal});
        if (!marked) return marked;
    }
    return {};
}

}  // namespace

// The block runs first and only fills `pending`, so neither it nor the question holds the
// library's mutex. `completion` is called once, and after apply has returned, when the locks are
// free again.
void FolderPhotoPlatform::performChanges(std::function<void(PhotoChangeRequests&)> changes,
                                         PhotoCompletion completion) {
    Changes pending;
    changes(pending);
    if (!pending.deletedAssets.empty() || !pending.deletedAlbums.empty()) {
        // Without a prompter a deletion counts as declined. A refusal drops the whole block,
        // including favorites and new assets that needed no consent.
        if (!prompter_ || !prompter_(question(pending))) {
            completion(PhotoChangeEnd::declined, std::nullopt);
            return;
        }
    }
    auto outcome = apply(pending);
    if (outcome) completion(PhotoChangeEnd::done, std::nullopt);
    else completion(PhotoChangeEnd::failed, std::move(outcome.error()));
}

// An empty optional means the person declined or there was no prompter. A vector holds the ids
// really deleted, once each, and may be empty when none of `ids` was held.
std::expected<std::optional<std::vector<std::string>>, PhotoPlatformError> FolderPhotoPlatform::deleteAssets(
    const std::vector<std::string>& ids) {
    Changes pending;
    pending.deleteAssets(ids);
    if (!prompter_ || !prompter_(question(pending))) return std::nullopt;
    return apply(pending);
}

// Settles old moves, plans the deletion, records its moves, then does the rows and files in one
// session. Returns the ids that went into Recently Deleted.
std::expected<std::vector<std::string>, PhotoPlatformError> FolderPhotoPlatform::apply(const Changes& pending) {
    std::lock_guard lock(mutex_);
    const auto turn = changeLock_.hold();
    if (auto settled = settle_pending_moves(root_, db_); !settled) return std::unexpected(settled.error());
    root_.forgetFolders();
    std::vector<std::string> deleted;
    auto files = plan_deletion(root_, db_, pending.deletedAssets, deleted);
    if (!files) return std::unexpected(files.error());
    // Recorded before the session's transaction begins, so the record does not vanish with a
    // rollback or a crash in the middle of the moves. The next apply, recover or purge starts by
    // settling what is recorded.
    const auto moves = moves_made(*files);
    if (!moves.empty())
        if (auto recorded = record_pending_moves(db_, moves); !recorded) return std::unexpected(recorded.error());
    // Read once, so the assets of one change share the same deletion time.
    const double when = clock_();
    // The lambda limits the session's life: by the time `outcome` is looked at, the session has
    // been destroyed and, without a commit, has undone its file work.
    Step outcome = [&]() -> Step {
        Session session(root_, db_);
        if (auto begun = session.begin(); !begun) return begun;
        for (const auto& [id, favorite] : pending.favorites) {
            if (auto done = session.run("UPDATE assets SET favorite = ? WHERE id = ? AND trashed IS NULL",
                                        {std::int64_t{favorite}, id});
                !done)
                return done;
            // Unknown and deleted assets match no row and must not show up as updated.
            if (db_.changes() > 0)
                if (auto logged = session.logChange(id, ChangeKind::updated); !logged) return logged;
        }
        for (const auto& creation : pending.creations) {
            FolderAssetSpec spec;
            // Without the codecs module the size stays at the spec's default. With it, a picture
            // that cannot be read gives 0 by 0 and is still added.
            if (const auto codecs = photo_codecs())
                std::tie(spec.pixelWidth, spec.pixelHeight) = (*codecs)->pictureSize(creation.photoFile);
            spec.creationDate = creation.creationDate;
            spec.location = creation.location;
            spec.isFavorite = creation.isFavorite;
            // Only the last part of the path is kept as the original name. The file is copied into
            // originals/ and the source stays where it is.
            spec.resources.push_back(FolderResourceSpec{pv::kResourcePhoto,
                                                        std::filesystem::path(creation.photoFile).filename().string(),
                                                        creation.photoFile, false, 0});
            if (auto added = insertAsset(session, spec); !added) return std::unexpected(added.error());
        }
        for (const auto& [id, title] : pending.newAlbums)
            if (auto done = session.run("INSERT INTO albums (id, title, type, subtype, accepts_content) "
                                        "VALUES (?, ?, ?, ?, 1)",
                                        {id, title, std::int64_t{pv::kCollectionTypeAlbum},
                                         std::int64_t{pv::kCollectionSubtypeRegular}});
                !done)
                return done;
        for (const auto& m : pending.memberships)
            for (const auto& asset : m.assets) {
                // MAX without GROUP BY yields one row even for an empty album, where COALESCE
                // makes it 0 and the asset gets position 1; after a highest position of 7 it gets
                // 8. `?1` uses the album id a second time, so two values are enough.
                auto done = m.adding ? session.run("INSERT OR IGNORE INTO album_assets (album_id, asset_id, position) "
                                                   "SELECT ?, ?, COALESCE(MAX(position), 0) + 1 FROM album_assets "
                                                   "WHERE album_id = ?1",
                                                   {m.album, asset})
                                     : session.run("DELETE FROM album_assets WHERE album_id = ? AND asset_id = ?",
                                                   {m.album, asset});
                if (!done) return done;
            }
        for (const auto& album : pending.deletedAlbums) {
            // Only the membership rows and the album go; the assets are not touched.
            if (auto done = session.run("DELETE FROM album_assets WHERE album_id = ?", {album}); !done) return done;
            if (auto done = session.run("DELETE FROM albums WHERE id = ?", {album}); !done) return done;
        }
        // The file moves come after the other requests, so a failure among those is found before a
        // file of a deleted asset has moved.
        if (auto moved = move_files(session, *files, true); !moved) return moved;
        // The album rows of a deleted asset are left in place, so recovery brings it back into its
        // albums. purgeDeletedBy is what removes them.
        for (const auto& id : deleted) {
            if (auto marked = session.run("UPDATE assets SET trashed = ? WHERE id = ?", {when, id}); !marked)
                return marked;
            if (auto logged = session.logChange(id, ChangeKind::deleted); !logged) return logged;
        }
        // Forgotten inside the same transaction, so the record disappears exactly when the new
        // paths take effect.
        if (!moves.empty())
            if (auto forgotten = forget_pending_moves(db_); !forgotten) return forgotten;
        return session.commit();
    }();
    if (!outcome) {
        // The session has put the files back; the record has nothing left to say.
        if (!moves.empty()) (void)forget_pending_moves(db_);
        return std::unexpected(std::move(outcome.error()));
    }
    return deleted;
}

// The reverse of apply's deletion, with the same order of settle, plan, record and session.
// Returns the number of assets brought back, not files: an asset with two files counts as 1, and
// ids not in Recently Deleted count for nothing.
std::expected<std::int64_t, PhotoPlatformError> FolderPhotoPlatform::recover(const std::vector<std::string>& ids) {
    std::lock_guard lock(mutex_);
    const auto turn = changeLock_.hold();
    if (auto settled = settle_pending_moves(root_, db_); !settled) return std::unexpected(settled.error());
    root_.forgetFolders();
    std::vector<std::string> deleted;
    auto files = plan_recovery(root_, db_, ids, deleted);
    if (!files) return std::unexpected(files.error());
    const auto moves = moves_made(*files);
    if (!moves.empty())
        if (auto recorded = record_pending_moves(db_, moves); !recorded) return std::unexpected(recorded.error());
    Step outcome = [&]() -> Step {
        Session session(root_, db_);
        if (auto begun = session.begin(); !begun) return begun;
        if (auto moved = move_files(session, *files, false); !moved) return moved;
        for (const auto& id : deleted) {
            if (auto done = session.run("UPDATE assets SET trashed = NULL WHERE id = ?", {id}); !done) return done;
            // Logged as inserted because the deletion was logged as deleted; a reader of the
            // changes sees the asset appear again.
            if (auto logged = session.logChange(id, ChangeKind::inserted); !logged) return logged;
        }
        if (!moves.empty())
            if (auto forgotten = forget_pending_moves(db_); !forgotten) return forgotten;
        return session.commit();
    }();
    if (!outcome) {
        if (!moves.empty()) (void)forget_pending_moves(db_);
        return std::unexpected(std::move(outcome.error()));
    }
    return static_cast<std::int64_t>(deleted.size());
}

// Copies a resource's file out to `file`, first bringing a cloud file into the library. The result
// comes through `completion`, before this method returns.
void FolderPhotoPlatform::writeDataForAssetResource(const PhotoResource& resource, const std::string& file,
                                                    bool networkAccessAllowed,
                                                    std::function<void(std::optional<PhotoPlatformError>)> completion) {
    std::string path = resource.location;
    if (path.starts_with("cloud/")) {
        if (!networkAccessAllowed) {
            completion(PhotoPlatformError{kPhotosErrorDomain, 3164, "Network access is required for this asset."});
            return;
        }
        // Downloading: the cloud file is copied into originals/ and read from there on.
        const std::string local = "originals/" + path.substr(std::string("cloud/").size());
        std::lock_guard lock(mutex_);
        Session session(root_, db_);
        // Only the prefix changes, so "cloud/3/x.jpg" becomes "originals/3/x.jpg". The cloud file
        // is opened through the root, as every path from a row is here.
        const int source = root_.openForReading(path);
        if (source < 0) {
            completion(posix_failure(errno, path));
            return;
        }
        // copyIn takes a path, so the open descriptor is passed under its /proc name. It has to
        // stay open until the copy is finished.
        const std::string sourceText = "/proc/self/fd/" + std::to_string(source);
        auto done = session.begin();
        if (done) done = session.copyIn(sourceText, local, 0);
        // Points the row at the local copy. Later reads of this resource then need no network
        // access.
        if (done) done = session.run("UPDATE resources SET path = ? WHERE path = ?", {local, path});
        if (done) done = session.commit();
        ::close(source);
        if (!done) {
            completion(done.error());
            return;
        }
        // Reached only after the commit, so the read below uses the local copy once the row names
        // it too.
        path = local;
    }
    const int in = root_.openForReading(path);
    if (in < 0) {
        completion(posix_failure(errno, path));
        return;
    }
    // The "x" makes fopen fail when `file` already exists, so an existing file is not overwritten.
    FILE* out = std::fopen(file.c_str(), "wbx");
    if (!out) {
        const int error = errno;
        ::close(in);
        completion(posix_failure(error, file));
        return;
    }
    char buffer[1 << 16];
    int error = 0;
    // read returns 0 at the end of the file, which ends the loop; a negative count is an error and
    // must be caught before it is used as a size.
    for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            error = errno;
            break;
        }
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
            error = errno;
            break;
        }
    }
    ::close(in);
    // fclose writes out what is still buffered, so a full disk may show only here. An error from
    // the loop takes precedence.
    if (std::fclose(out) != 0 && error == 0) error = errno;
    if (error != 0) completion(posix_failure(error, file));
    else completion(std::nullopt);
}

}  // namespace kelvo::platform
