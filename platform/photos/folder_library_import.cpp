// Adding assets and albums to the folder library.

#include "platform/photos/folder_library_session.h"
#include "platform/photos/folder_photo_platform.h"

namespace kelvo::platform {

namespace pv = photo_values;

// Writes the asset row first, then a file and a row for each resource, then the change row. It
// undoes nothing itself: a failure returns at once, and the caller must let the session end
// uncommitted, so that its destructor removes the files copied so far. The session must already
// have begun.
std::expected<std::string, PhotoPlatformError> insertAsset(FolderPhotoPlatform::Session& session,
                                                           const FolderAssetSpec& spec) {
    const std::string uuid = new_uuid_text();
    // The id and the file names below share this UUID, so a file in the library can be traced to
    // its asset by name.
    const std::string id = uuid + "/L0/001";
    // An absent date goes in as a default SqliteValue and not as 0.0, which would read back as a
    // real point in time.
    auto optionalReal = [](std::optional<double> v) { return v ? SqliteValue(*v) : SqliteValue(); };
    auto added = session.run(
        "INSERT INTO assets (id, media_type, subtypes, created, width, height, duration, favorite, hidden, source, "
        "burst, burst_pick, latitude, longitude) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, std::int64_t{std::to_underlying(spec.mediaType)}, std::int64_t{spec.mediaSubtypes}, optionalReal(spec.creationDate),
         spec.pixelWidth, spec.pixelHeight, spec.duration, std::int64_t{spec.isFavorite}, std::int64_t{spec.isHidden},
         std::int64_t{spec.sourceType}, spec.burstIdentifier ? SqliteValue(*spec.burstIdentifier) : SqliteValue(),
         std::int64_t{spec.isBurstPick},
         spec.location ? SqliteValue(spec.location->latitude) : SqliteValue(),
         spec.location ? SqliteValue(spec.location->longitude) : SqliteValue()});
    if (!added) return std::unexpected(added.error());
    // Counts from 1 in the order of the spec. Together with the asset id it is the key by which
    // move_files later finds a resource's row.
    std::int64_t ordinal = 0;
    for (const auto& resource : spec.resources) {
        ++ordinal;
        const std::string extension = safe_extension(resource.originalFilename);
        // With a UUID starting "3F", the second resource "IMG_7.HEIC" lands at
        // "originals/3/3F..._2.HEIC". The ordinal keeps the files of one asset apart, and an
        // extension that safe_extension turns down is left out together with its dot.
        const std::string path = library_file_path(resource.cloudOnly, uuid + "_" + std::to_string(ordinal) +
                                                                           (extension.empty() ? "" : "." + extension));
        // A resource without a source file still gets its row, whose path then names a file that
        // was not put there.
        if (resource.sourceFile)
            if (auto copied = session.copyIn(*resource.sourceFile, path, resource.sparseSize); !copied)
                return std::unexpected(copied.error());
        auto stored = session.run(
            "INSERT INTO resources (asset_id, ordinal, type, path, original_filename) VALUES (?, ?, ?, ?, ?)",
            {id, ordinal, std::int64_t{resource.type}, path, resource.originalFilename});
        if (!stored) return std::unexpected(stored.error());
    }
    if (auto logged = session.logChange(id, ChangeKind::inserted); !logged) return std::unexpected(logged.error());
    return id;
}

std::expected<std::vector<std::string>, PhotoPlatformError> FolderPhotoPlatform::addAssets(
    const std::vector<FolderAssetSpec>& specs) {
    std::lock_guard lock(mutex_);
    root_.forgetFolders();
    // Declared after the lock, so it is destroyed first: the undo of a failed import still runs
    // under the mutex.
    Session session(root_, db_);
    if (auto begun = session.begin(); !begun) return std::unexpected(begun.error());
    std::vector<std::string> ids;
    ids.reserve(specs.size());
    // One session covers the whole list, so either every spec is added or none is, and the assets
    // share one change number. The returned ids are in the order of the specs.
    for (const auto& spec : specs) {
        auto id = insertAsset(session, spec);
        if (!id) return std::unexpected(id.error());
        ids.push_back(std::move(*id));
    }
    if (auto committed = session.commit(); !committed) return std::unexpected(committed.error());
    return ids;
}

// Creates the album and its member rows in one transaction. No asset change is logged here, so
// commit leaves the stored change number as it was.
std::expected<std::string, PhotoPlatformError> FolderPhotoPlatform::addAlbum(const std::optional<std::string>& title,
                                                                           int subtype, bool acceptsContent,
                                                                           const std::vector<std::string>& members) {
    std::lock_guard lock(mutex_);
    Session session(root_, db_);
    if (auto begun = session.begin(); !begun) return std::unexpected(begun.error());
    const std::string id = new_uuid_text() + "/L0/040";
    auto added = session.run("INSERT INTO albums (id, title, type, subtype, accepts_content) VALUES (?, ?, ?, ?, ?)",
                             {id, title ? SqliteValue(*title) : SqliteValue(), std::int64_t{pv::kCollectionTypeAlbum},
                              std::int64_t{subtype}, std::int64_t{acceptsContent}});
    if (!added) return std::unexpected(added.error());
    // Counts attempts, not rows. For members A, A, B, if the second A is ignored as a duplicate, B
    // still gets position 3: the numbers may have gaps but keep the order given.
    std::int64_t position = 0;
    for (const auto& member : members)
        if (auto done = session.run("INSERT OR IGNORE INTO album_assets (album_id, asset_id, position) VALUES (?, ?, ?)",
                                    {id, member, ++position});
            !done)
            return std::unexpected(done.error());
    if (auto committed = session.commit(); !committed) return std::unexpected(committed.error());
    return id;
}

// Returns the first regular album whose title matches exactly, and creates an empty one that
// accepts content when there is none.
std::expected<std::string, PhotoPlatformError> FolderPhotoPlatform::albumNamed(const std::string& title) {
    for (const auto& album : fetchAssetCollections(pv::kCollectionTypeAlbum, pv::kCollectionSubtypeRegular))
        if (album.localizedTitle == title) return album.localIdentifier;
    return addAlbum(title, pv::kCollectionSubtypeRegular, true, {});
}

}  // namespace kelvo::platform
