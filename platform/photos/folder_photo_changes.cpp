// Change requests on the folder library: a change block's requests are
// gathered first, deletions are put to the person, then everything is done
// in one transaction; a failed file move puts back the moves made before it.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <tuple>

#include "platform/photos/folder_library_session.h"
#include "platform/photos/folder_photo_platform.h"
#include "platform/photos/photo_codecs.h"

namespace kelvo::platform {

namespace pv = photo_values;

namespace {

double now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct Membership {
    std::string album;
    std::vector<std::string> assets;
    bool adding;
};

// The requests of one change block, carried out after it returns.
class PendingChanges : public PhotoChangeRequests {
public:
    void deleteAssets(const std::vector<std::string>& ids) override {
        deletedAssets.insert(deletedAssets.end(), ids.begin(), ids.end());
    }
    void setFavorite(const std::string& id, bool favorite) override { favorites.emplace_back(id, favorite); }
    void createAsset(const PhotoAssetCreation& creation) override { creations.push_back(creation); }
    std::optional<std::string> createAssetCollection(const std::string& title) override {
        newAlbums.emplace_back(new_uuid_text() + "/L0/040", title);
        return newAlbums.back().first;
    }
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
    std::vector<std::pair<std::string, bool>> favorites;
    std::vector<PhotoAssetCreation> creations;
    std::vector<std::pair<std::string, std::string>> newAlbums;
    std::vector<Membership> memberships;
    std::vector<std::string> deletedAlbums;
};

std::string question(const PendingChanges& pending) {
    std::string text;
    if (!pending.deletedAssets.empty()) {
        const auto n = pending.deletedAssets.size();
        text = "Delete " + std::to_string(n) + (n == 1 ? " item" : " items") +
               " from the photo library? Deleted items stay in Recently Deleted.";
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

// Moves each present file of the asset into Recently Deleted and marks it.
Step trashAsset(Session& session, const std::string& id, double when) {
    auto resources = session.db.prepare(
        "SELECT ordinal, path FROM resources WHERE asset_id = ? AND trashed_from IS NULL ORDER BY ordinal");
    if (!resources) return std::unexpected(sqlite_failure(resources.error()));
    const std::vector<SqliteValue> key{id};
    if (auto bound = resources->bind(key); !bound) return std::unexpected(sqlite_failure(bound.error()));
    std::vector<std::pair<std::int64_t, std::string>> files;
    while (true) {
        auto row = resources->step();
        if (!row) return std::unexpected(sqlite_failure(row.error()));
        if (!*row) break;
        files.emplace_back(resources->integer(0), resources->text(1));
    }
    for (const auto& [ordinal, path] : files) {
        // Missing and escaping files have nothing to move.
        if (!session.root.status(path)) continue;
        std::string extension = safe_extension(path);
        const std::string target = "Recently Deleted/" + new_uuid_text() + (extension.empty() ? "" : "." + extension);
        if (auto moved = session.move(path, target); !moved) return moved;
        if (auto marked = session.run("UPDATE resources SET path = ?, trashed_from = ? WHERE asset_id = ? AND ordinal = ?",
                                      {target, path, id, ordinal});
            !marked)
            return marked;
    }
    if (auto marked = session.run("UPDATE assets SET trashed = ? WHERE id = ?", {when, id}); !marked) return marked;
    return session.logChange(id, ChangeKind::deleted);
}

}  // namespace

void FolderPhotoPlatform::performChanges(std::function<void(PhotoChangeRequests&)> changes,
                                         PhotoCompletion completion) {
    PendingChanges pending;
    changes(pending);
    if (!pending.deletedAssets.empty() || !pending.deletedAlbums.empty()) {
        if (!prompter_ || !prompter_(question(pending))) {
            completion(false, PhotoPlatformError{kPhotosErrorDomain, pv::kUserCancelledCode,
                                                 "The operation couldn’t be completed. (PHPhotosErrorDomain error 3072.)"});
            return;
        }
    }
    std::unique_lock lock(mutex_);
    root_.forgetFolders();
    const double when = now();
    Step outcome = [&]() -> Step {
        Session session(root_, db_);
        if (auto begun = session.begin(); !begun) return begun;
        for (const auto& [id, favorite] : pending.favorites) {
            if (auto done = session.run("UPDATE assets SET favorite = ? WHERE id = ? AND trashed IS NULL",
                                        {std::int64_t{favorite}, id});
                !done)
                return done;
            if (sqlite3_changes(db_.handle()) > 0)
                if (auto logged = session.logChange(id, ChangeKind::updated); !logged) return logged;
        }
        for (const auto& creation : pending.creations) {
            FolderAssetSpec spec;
            if (const auto codecs = photo_codecs())
                std::tie(spec.pixelWidth, spec.pixelHeight) = (*codecs)->pictureSize(creation.photoFile);
            spec.creationDate = creation.creationDate;
            spec.location = creation.location;
            spec.isFavorite = creation.isFavorite;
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
                auto done = m.adding ? session.run("INSERT OR IGNORE INTO album_assets (album_id, asset_id, position) "
                                                   "SELECT ?, ?, COALESCE(MAX(position), 0) + 1 FROM album_assets "
                                                   "WHERE album_id = ?1",
                                                   {m.album, asset})
                                     : session.run("DELETE FROM album_assets WHERE album_id = ? AND asset_id = ?",
                                                   {m.album, asset});
                if (!done) return done;
            }
        for (const auto& album : pending.deletedAlbums) {
            if (auto done = session.run("DELETE FROM album_assets WHERE album_id = ?", {album}); !done) return done;
            if (auto done = session.run("DELETE FROM albums WHERE id = ?", {album}); !done) return done;
        }
        for (const auto& id : pending.deletedAssets) {
            auto held = db_.prepare("SELECT 1 FROM assets WHERE id = ? AND trashed IS NULL");
            const std::vector<SqliteValue> key{id};
            if (!held || !held->bind(key)) continue;
            if (auto row = held->step(); !row || !*row) continue;
            if (auto trashed = trashAsset(session, id, when); !trashed) return trashed;
        }
        return session.commit();
    }();
    lock.unlock();
    if (outcome) completion(true, std::nullopt);
    else completion(false, std::move(outcome.error()));
}

std::expected<std::int64_t, PhotoPlatformError> FolderPhotoPlatform::recover(const std::vector<std::string>& ids) {
    std::lock_guard lock(mutex_);
    root_.forgetFolders();
    Session session(root_, db_);
    if (auto begun = session.begin(); !begun) return std::unexpected(begun.error());
    std::int64_t recovered = 0;
    for (const auto& id : ids) {
        auto files = db_.prepare(
            "SELECT r.ordinal, r.path, r.trashed_from FROM resources r JOIN assets a ON a.id = r.asset_id "
            "WHERE a.id = ? AND a.trashed IS NOT NULL AND r.trashed_from IS NOT NULL");
        auto asset = db_.prepare("SELECT 1 FROM assets WHERE id = ? AND trashed IS NOT NULL");
        if (!files || !asset) return std::unexpected(PhotoPlatformError{kLibraryErrorDomain, 4, "cannot read the library"});
        const std::vector<SqliteValue> key{id};
        if (!asset->bind(key) || !files->bind(key)) continue;
        if (auto row = asset->step(); !row || !*row) continue;
        std::vector<std::tuple<std::int64_t, std::string, std::string>> moves;
        while (true) {
            auto row = files->step();
            if (!row || !*row) break;
            moves.emplace_back(files->integer(0), files->text(1), files->text(2));
        }
        for (const auto& [ordinal, from, to] : moves) {
            if (auto moved = session.move(from, to); !moved) return std::unexpected(moved.error());
            if (auto done = session.run("UPDATE resources SET path = ?, trashed_from = NULL WHERE asset_id = ? AND ordinal = ?",
                                        {to, id, ordinal});
                !done)
                return std::unexpected(done.error());
        }
        if (auto done = session.run("UPDATE assets SET trashed = NULL WHERE id = ?", {id}); !done)
            return std::unexpected(done.error());
        if (auto logged = session.logChange(id, ChangeKind::inserted); !logged) return std::unexpected(logged.error());
        ++recovered;
    }
    if (auto committed = session.commit(); !committed) return std::unexpected(committed.error());
    return recovered;
}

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
        const int source = root_.openForReading(path);
        if (source < 0) {
            completion(posix_failure(errno, path));
            return;
        }
        const std::string sourceText = "/proc/self/fd/" + std::to_string(source);
        auto done = session.begin();
        if (done) done = session.copyIn(sourceText, local, 0);
        if (done) done = session.run("UPDATE resources SET path = ? WHERE path = ?", {local, path});
        if (done) done = session.commit();
        ::close(source);
        if (!done) {
            completion(done.error());
            return;
        }
        path = local;
    }
    const int in = root_.openForReading(path);
    if (in < 0) {
        completion(posix_failure(errno, path));
        return;
    }
    FILE* out = std::fopen(file.c_str(), "wbx");
    if (!out) {
        const int error = errno;
        ::close(in);
        completion(posix_failure(error, file));
        return;
    }
    char buffer[1 << 16];
    int error = 0;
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
    if (std::fclose(out) != 0 && error == 0) error = errno;
    if (error != 0) completion(posix_failure(error, file));
    else completion(std::nullopt);
}

}  // namespace kelvo::platform
