#pragma once
// PhotoLibrary: the one way into the person's photo library. It reads and
// requests permission, indexes every photo and video into AssetRecords, lists
// the photos kept in the person's own albums, deletes photos (the library asks
// the person and keeps them in Recently Deleted), edits albums and
// favourites, follows changes through change tokens and turns Live Photos
// into stills. It holds no state of its own, so one instance may serve
// several threads at once.
//
// Operations that wait for the library's completion block the calling thread
// until it comes; call them off a UI thread. Failures are values: the
// gateway's own PhotoLibraryError or the platform's error, unchanged.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "KelvoKit/KelvoCore/asset_record.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoPhotos/album_info.h"
#include "KelvoKit/KelvoPhotos/library_changes.h"
#include "KelvoKit/KelvoPhotos/photo_library_error.h"
#include "platform/photos/photo_platform.h"

namespace kelvo::kit {

class KELVOKIT_API PhotoLibrary final {
public:
    // (done, total); called from the indexing thread.
    using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

    static constexpr std::int64_t kProgressEvery = 250;

    // The library these three parts read, change and follow; each must
    // outlive this object.
    PhotoLibrary(platform::PhotoAssetReader& assets, platform::PhotoChanges& changes,
                 platform::PhotoChangeTokens& tokens);
    // One library in all three parts; it must outlive this object.
    explicit PhotoLibrary(platform::PhotoPlatform& platform);

    // The platform's status for read-write access, unchanged.
    static platform::Authorization authorizationStatus(platform::PhotoAssetReader& platform);
    // Asks for read-write access and returns the status the platform answers.
    static platform::Authorization requestAuthorization(platform::PhotoAssetReader& platform);

    // Every photo and video, oldest first, in one worker thread. Progress comes
    // as (0, total) after the first asset, then every 250 assets, then once as
    // (total, total), also for an empty library. Runs to the end once started.
    std::vector<AssetRecord> indexAll(const Progress& progress) const;

    // One platform asset as a record; its size from fileSize below.
    static AssetRecord record(const platform::PhotoAsset& asset, platform::PhotoAssetReader& platform);

    // The sum of the numeric "fileSize" values of all the asset's resources,
    // exact; when that finds nothing above 0, SizeEstimator's guess, not exact.
    static std::pair<std::int64_t, bool> fileSize(const platform::PhotoAsset& asset, MediaKind kind, bool isLive,
                                                  platform::PhotoAssetReader& platform);

    // The records of those ids the library holds (not hidden, not shared-only,
    // photos and videos), oldest first. An empty list asks the library nothing.
    std::vector<AssetRecord> records(const std::vector<std::string>& ids) const;

    // Ids of every asset in at least one of the person's regular albums.
    std::unordered_set<std::string> idsInUserAlbums() const;

    // Deletes the assets these ids name (the library asks the person first).
    // Succeeds without asking when no id names an asset; `cancelled` when the
    // person declines; otherwise the platform's error.
    PhotoResult<void> deleteAssets(const std::vector<std::string>& ids) const;

    // The person's regular albums that accept new content, sorted by title
    // (case-insensitive, stable).
    std::vector<AlbumInfo> albums() const;
    // The new album with the title passed in and count 0.
    PhotoResult<AlbumInfo> createAlbum(const std::string& title) const;
    // `albumNotFound` before any change when albumID names no album.
    PhotoResult<void> add(const std::vector<std::string>& ids, const std::string& albumID) const;
    PhotoResult<void> remove(const std::vector<std::string>& ids, const std::string& albumID) const;
    // Empty when albumID names no album.
    std::vector<std::string> assetIDs(const std::string& albumID) const;
    // `cancelled` when the person declines.
    PhotoResult<void> deleteAlbum(const std::string& albumID) const;
    PhotoResult<void> setFavorite(const std::vector<std::string>& ids, bool favorite) const;

    // The current change token as bytes; none when it cannot be archived.
    std::optional<std::vector<std::uint8_t>> currentChangeToken() const;
    // Changes since an archived token: the unarchiver's error for bytes that
    // are no archive, `tokenExpired` for a token the library cannot answer.
    PhotoResult<LibraryChanges> changes(std::span<const std::uint8_t> token) const;

    // Replaces the Live Photos among ids with stills (date, location and
    // favourite copied) and deletes the Live Photos through deleteAssets.
    // Returns how many were replaced.
    PhotoResult<std::int64_t> convertLivePhotosToStills(const std::vector<std::string>& ids) const;

private:
    PhotoResult<void> performChange(std::function<void(platform::PhotoChangeRequests&)> changes) const;
    std::optional<platform::PhotoCollection> fetchAlbum(const std::string& albumID) const;
    PhotoResult<void> changeAlbumMembers(const std::vector<std::string>& ids, const std::string& albumID,
                                         bool adding) const;

    platform::PhotoAssetReader* assets_;
    platform::PhotoChanges* changes_;
    platform::PhotoChangeTokens* tokens_;
};

}  // namespace kelvo::kit
