#pragma once
// FolderPhotoPlatform: the photo library on Linux, a folder "*.photoslibrary"
// holding
//   originals/         the assets' files
//   cloud/             files only in the cloud: readable when a request
//                      allows the network, then copied into originals/
//   Recently Deleted/  files of deleted assets, until they are recovered or purged
//   database/Photos.sqlite  (WAL) assets with their stable ids
//                      "<UUID>/L0/001", resources, albums, the change log
//                      and the library's UUID.
// Fetches behave as on the photo platform: trashed assets never; hidden,
// shared-only and audio assets only when the options ask; of a burst only
// its pick unless the options ask for all. Sizes come from lstat; a missing
// file has none. Deleting assets or albums asks the Prompter first; a refusal
// completes as declined. Deleted assets stay in Recently Deleted until a
// caller purges them (purgeDeletedBy), which hands their files to the caller
// to move out of the library. Moves into and out of Recently Deleted are
// recorded before they start and put back after a crash (pending_moves.h);
// writers that move files take turns across processes. Images are decoded with OpenCV at the reduced scale the target
// allows, upright by their EXIF orientation; a video gives its first frame;
// HEIC gives none.
// Thread-safe: one connection, one lock.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/photos/library_root.h"
#include "platform/photos/pending_moves.h"
#include "platform/photos/photo_platform.h"
#include "platform/photos/resource_reader.h"
#include "platform/sqlite/sqlite_database.h"

namespace kelvo::platform {

// Asks the person a yes-or-no question; true means yes.
using Prompter = std::function<bool(const std::string& question)>;

// The library's clock: seconds since 1970, stamped on the assets it deletes.
using LibraryClock = std::function<double()>;
double system_library_time();

// One file of a deleted asset leaving the library for good.
struct ExpiredFile {
    std::string assetID;
    std::string path;  // where it lies now, in Recently Deleted
    std::int64_t bytes = 0;
};

// Where purged files go: the caller's own safe move out of the library.
struct ExpiredFileMover {
    // Called once before the first file moves, with every file about to go;
    // an error stops the purge with nothing moved.
    std::function<std::expected<void, std::string>(const std::vector<ExpiredFile>&)> planned;
    // Moves the entry `name` of the folder open as `folder` (never followed)
    // out of the library; the reason when it stayed.
    std::function<std::expected<void, std::string>(int folder, const std::string& name, const ExpiredFile&)> move;
};

// One file of a deleted asset, in Recently Deleted.
struct DeletedFile {
    std::string assetID;
    std::string path;      // where it lies now, in Recently Deleted
    std::string original;  // where it lay in the library before the deletion
    std::int64_t bytes = 0;
};

struct PurgeOutcome {
    std::vector<std::string> purged;  // assets whose files all left; gone from the library
    // Files that could not leave, with the reason; their asset stays in
    // Recently Deleted and is tried again by the next purge.
    std::vector<std::pair<ExpiredFile, std::string>> stayed;
};

inline constexpr const char* kPosixErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* kLibraryErrorDomain = "KelvoPhotosLibrary";

// One file of an asset being added.
struct FolderResourceSpec {
    int type = photo_values::kResourcePhoto;
    std::string originalFilename;
    // The file whose bytes are copied in; none leaves the file missing.
    std::optional<std::string> sourceFile;
    bool cloudOnly = false;  // kept in cloud/ instead of originals/
    // Grown to this size with a sparse tail after the copy, when larger.
    std::int64_t sparseSize = 0;
};

// An asset being added; its id is made when it is added.
struct FolderAssetSpec {
    MediaType mediaType = MediaType::image;
    std::uint32_t mediaSubtypes = 0;
    std::optional<double> creationDate;
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
    double duration = 0;
    bool isFavorite = false;
    bool isHidden = false;
    std::uint32_t sourceType = photo_values::kSourceUserLibrary;
    std::optional<std::string> burstIdentifier;
    bool isBurstPick = true;
    std::optional<PhotoLocation> location;
    std::vector<FolderResourceSpec> resources;
};

class FolderPhotoPlatform final : public PhotoPlatform {
public:
    // Opens the library at `root`, creating its folders and database when
    // missing. `prompter` answers every deletion.
    // `clock` stamps deletions; tests pass their own.
    static std::expected<std::unique_ptr<FolderPhotoPlatform>, PhotoPlatformError> open(
        const std::string& root, Prompter prompter, LibraryClock clock = system_library_time);

    const std::string& root() const { return root_.path(); }

    // --- the library's own writers (import, the generator) ---
    // Adds the assets in one transaction, copying their files in; returns
    // their ids in order.
    std::expected<std::vector<std::string>, PhotoPlatformError> addAssets(const std::vector<FolderAssetSpec>& specs);
    // The id of the regular album with this title, made when there is none.
    std::expected<std::string, PhotoPlatformError> albumNamed(const std::string& title);
    // Adds an album of any subtype holding `members`; returns its id.
    std::expected<std::string, PhotoPlatformError> addAlbum(const std::optional<std::string>& title, int subtype,
                                                           bool acceptsContent,
                                                           const std::vector<std::string>& members);
    // Brings deleted assets back from Recently Deleted; returns how many this
    // call brought back. A file already back in its place counts as recovered.
    std::expected<std::int64_t, PhotoPlatformError> recover(const std::vector<std::string>& ids);
    // The files in Recently Deleted of the deleted assets among `ids` (each
    // id once, its files in their order); a file not there has none.
    std::expected<std::vector<DeletedFile>, PhotoPlatformError> deletedFiles(const std::vector<std::string>& ids);
    // The deleted assets one of whose files lies at one of `paths` (as
    // deletedFiles gives them), each once, in the paths' order; a path of
    // no deleted asset's file adds none.
    std::expected<std::vector<std::string>, PhotoPlatformError> deletedAssetsAt(const std::vector<std::string>& paths);
    // performChanges deleting these assets, asking as it does; returns the ids
    // this call moved to Recently Deleted (not those another process moved
    // first), or none when the person declined.
    std::expected<std::optional<std::vector<std::string>>, PhotoPlatformError> deleteAssets(
        const std::vector<std::string>& ids);
    // Empties Recently Deleted of the assets deleted at or before `deletedBy`
    // (seconds since 1970): their files go through `mover` (a missing file
    // has nothing to move), then the assets whose files all left are removed
    // from the database with their albums' entries, in one transaction. No
    // file is removed here. An error of the database comes after files may
    // have moved: those assets stay listed, and the next purge finds their
    // files gone and removes them.
    std::expected<PurgeOutcome, PhotoPlatformError> purgeDeletedBy(double deletedBy, const ExpiredFileMover& mover);

    // --- PhotoPlatform ---
    Authorization authorizationStatus(AccessLevel level) override;
    void requestAuthorization(AccessLevel level, std::function<void(Authorization)> handler) override;
    std::vector<PhotoAsset> fetchAssets(const PhotoFetchOptions& options) override;
    std::vector<PhotoAsset> fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& ids,
                                                           const std::optional<PhotoFetchOptions>& options) override;
    std::vector<PhotoAsset> fetchAssetsInAssetCollection(const PhotoCollection& collection) override;
    std::vector<PhotoResource> assetResources(const PhotoAsset& asset) override;
    std::vector<PhotoCollection> fetchAssetCollections(int type, int subtype) override;
    std::vector<PhotoCollection> fetchAssetCollectionsWithLocalIdentifiers(const std::vector<std::string>& ids) override;
    void performChanges(std::function<void(PhotoChangeRequests&)> changes, PhotoCompletion completion) override;
    void writeDataForAssetResource(const PhotoResource& resource, const std::string& file, bool networkAccessAllowed,
                                   std::function<void(std::optional<PhotoPlatformError>)> completion) override;
    void requestImage(const PhotoAsset& asset, const PhotoImageRequest& request,
                      std::function<void(std::optional<PhotoImage>)> result) override;
    PersistentChangeToken currentChangeToken() override;
    std::optional<std::vector<std::uint8_t>> archiveChangeToken(const PersistentChangeToken& token) override;
    std::expected<std::optional<PersistentChangeToken>, PhotoPlatformError> unarchiveChangeToken(
        std::span<const std::uint8_t> bytes) override;
    std::expected<std::vector<PersistentChange>, PhotoPlatformError> fetchPersistentChangesSinceToken(
        const PersistentChangeToken& token) override;

    // Internal to the library's own files: the state a change works on.
    struct Session;
    // Internal: the requests of one change block.
    class Changes;

private:
    FolderPhotoPlatform(LibraryRoot root, ChangeLock changeLock, SqliteDatabase db, Prompter prompter,
                        LibraryClock clock, std::array<std::uint8_t, 16> libraryID);

    // Carries out a change block the person agreed to; the ids it deleted.
    std::expected<std::vector<std::string>, PhotoPlatformError> apply(const Changes& changes);

    // `atMost`, when known, bounds the result, so the rows need not be counted first.
    std::vector<PhotoAsset> fetch(const std::string& where, const std::vector<SqliteValue>& values,
                                  const PhotoFetchOptions& options, const std::string& order,
                                  std::optional<std::size_t> atMost = std::nullopt);
    std::vector<PhotoCollection> collections(const std::string& where, const std::vector<SqliteValue>& values);

    LibraryRoot root_;
    ChangeLock changeLock_;
    SqliteDatabase db_;
    Prompter prompter_;
    LibraryClock clock_;
    std::array<std::uint8_t, 16> libraryID_;
    ResourceReader resources_;
    std::recursive_mutex mutex_;
};

}  // namespace kelvo::platform
