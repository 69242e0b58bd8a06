#pragma once
// The photo library as the photo gateway (KelvoKit/KelvoPhotos) sees it, in
// three parts a caller may hold apart: PhotoAssetReader (authorization,
// fetches of assets and albums, asset resources and their data, images),
// PhotoChanges (change requests with a completion) and PhotoChangeTokens
// (persistent change tokens and the change log). PhotoPlatform is all three:
// FolderPhotoPlatform is the Linux library; tests use a scripted fake. Every
// completion handler is called exactly once, from any thread.

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kelvo::platform {

// The access a caller asks about; the number is the one the library records.
enum class AccessLevel { addOnly = 1, readWrite = 2 };

// What the person allowed; the numbers are those KELVO_PHOTOS_ACCESS forces.
enum class Authorization { notDetermined = 0, restricted = 1, denied = 2, authorized = 3, limited = 4 };

// An asset's kind; the number is the one the library's database stores.
enum class MediaType { image = 1, video = 2, audio = 3 };

// The numbers the gateway passes and compares, with the photo library's meaning.
namespace photo_values {
inline constexpr std::uint32_t kSubtypeScreenshot = 4;
inline constexpr std::uint32_t kSubtypeLivePhoto = 8;

inline constexpr std::uint32_t kSourceUserLibrary = 1;
inline constexpr std::uint32_t kSourceCloudShared = 2;
inline constexpr std::uint32_t kSourceITunesSynced = 4;

inline constexpr int kCollectionTypeAlbum = 1;
inline constexpr int kCollectionTypeSmartAlbum = 2;
inline constexpr int kCollectionSubtypeRegular = 2;
inline constexpr int kCollectionSubtypeCloudShared = 101;
inline constexpr int kCollectionSubtypeFavorites = 203;

inline constexpr int kEditOperationAddContent = 3;

inline constexpr int kResourcePhoto = 1;
inline constexpr int kResourceVideo = 2;
inline constexpr int kResourceAudio = 3;
inline constexpr int kResourceFullSizePhoto = 5;
inline constexpr int kResourcePairedVideo = 9;

inline constexpr int kObjectTypeAsset = 1;
}  // namespace photo_values

inline constexpr const char* kPhotosErrorDomain = "PHPhotosErrorDomain";
inline constexpr const char* kCocoaErrorDomain = "NSCocoaErrorDomain";

// A platform error: its domain, code and the text a person is shown.
struct PhotoPlatformError {
    std::string domain;
    std::int64_t code = 0;
    std::string message;
    friend bool operator==(const PhotoPlatformError&, const PhotoPlatformError&) = default;
};

struct PhotoLocation {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const PhotoLocation&, const PhotoLocation&) = default;
};

// One asset as a fetch returns it. Dates are seconds since 1970 UTC.
struct PhotoAsset {
    std::string localIdentifier;
    MediaType mediaType = MediaType::image;
    std::uint32_t mediaSubtypes = 0;
    std::optional<double> creationDate;
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
    double duration = 0;
    bool isFavorite = false;
    std::optional<std::string> burstIdentifier;
    std::optional<PhotoLocation> location;
};

// The value a resource gives for a key: nothing, an integer, a floating
// number or a text.
using PhotoKeyValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// One file of an asset (the photo, a paired video, an edited version ...).
struct PhotoResource {
    std::string assetLocalIdentifier;
    int type = photo_values::kResourcePhoto;
    std::string originalFilename;
    // What the resource answers for the key "fileSize"; none when it does not
    // answer that selector at all.
    std::optional<PhotoKeyValue> fileSize;
    // The platform's own reference to the data, for writeDataForAssetResource.
    std::string location;
};

struct PhotoCollection {
    std::string localIdentifier;
    std::optional<std::string> localizedTitle;
    std::vector<int> editOperations;

    bool canPerformEditOperation(int operation) const {
        for (int allowed : editOperations)
            if (allowed == operation) return true;
        return false;
    }
};

// Options of an asset fetch; a fetch without options takes the defaults below.
struct PhotoFetchOptions {
    bool sortByCreationDateAscending = false;
    bool includeHiddenAssets = false;
    // Source-type bits; 0 means every source.
    std::uint32_t includeAssetSourceTypes = 0;
    // The types it admits; empty admits all.
    std::vector<MediaType> mediaTypes;
    bool includeAllBurstAssets = false;
};

// A new photo made from a file: the creation request with its photo resource.
struct PhotoAssetCreation {
    std::string photoFile;
    std::optional<double> creationDate;
    std::optional<PhotoLocation> location;
    bool isFavorite = false;
};

// What a change block may ask for; the platform carries it out after the
// block returns and then calls the completion.
class PhotoChangeRequests {
public:
    virtual ~PhotoChangeRequests() = default;
    virtual void deleteAssets(const std::vector<std::string>& assetIDs) = 0;
    virtual void setFavorite(const std::string& assetID, bool favorite) = 0;
    virtual void createAsset(const PhotoAssetCreation& creation) = 0;
    // The placeholder's local identifier of the album to be created; none
    // when the platform gives no placeholder.
    virtual std::optional<std::string> createAssetCollection(const std::string& title) = 0;
    // Whether the platform gives a change request for the album; only then
    // may assets be added or removed.
    virtual bool changeRequestForAssetCollection(const PhotoCollection& collection) = 0;
    virtual void addAssets(const PhotoCollection& collection, const std::vector<std::string>& assetIDs) = 0;
    virtual void removeAssets(const PhotoCollection& collection, const std::vector<std::string>& assetIDs) = 0;
    virtual void deleteAssetCollections(const std::vector<PhotoCollection>& collections) = 0;
};

// A persistent change token: the library it belongs to and a position in
// that library's change log.
struct PersistentChangeToken {
    std::array<std::uint8_t, 16> library{};
    std::int64_t sequence = 0;
    friend bool operator==(const PersistentChangeToken&, const PersistentChangeToken&) = default;
};

struct PhotoChangeDetails {
    std::vector<std::string> insertedLocalIdentifiers;
    std::vector<std::string> updatedLocalIdentifiers;
    std::vector<std::string> deletedLocalIdentifiers;
};

// One committed change of the library; its details per object type, where
// they can be read.
struct PersistentChange {
    std::map<int, PhotoChangeDetails> detailsByObjectType;
};

enum class PhotoContentMode { aspectFit, aspectFill };

// What an image request asks for: a picture scaled to fit in, or to fill, the
// target size (never scaled up).
struct PhotoImageRequest {
    int targetWidth = 0;
    int targetHeight = 0;
    PhotoContentMode contentMode = PhotoContentMode::aspectFit;
    bool networkAccessAllowed = false;
};

// A decoded picture, upright: 8-bit BGR pixels row after row, no padding.
struct PhotoImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;
};

// How a change ended: carried out, declined by the person when the library
// asked them, or failed (with the platform's error when it gives one).
enum class PhotoChangeEnd { done, declined, failed };

using PhotoCompletion = std::function<void(PhotoChangeEnd end, std::optional<PhotoPlatformError> error)>;

// Reading the library: access, assets, albums, resources and pictures.
class PhotoAssetReader {
public:
    virtual ~PhotoAssetReader() = default;

    virtual Authorization authorizationStatus(AccessLevel level) = 0;
    virtual void requestAuthorization(AccessLevel level, std::function<void(Authorization)> handler) = 0;

    virtual std::vector<PhotoAsset> fetchAssets(const PhotoFetchOptions& options) = 0;
    virtual std::vector<PhotoAsset> fetchAssetsWithLocalIdentifiers(
        const std::vector<std::string>& ids, const std::optional<PhotoFetchOptions>& options) = 0;
    virtual std::vector<PhotoAsset> fetchAssetsInAssetCollection(const PhotoCollection& collection) = 0;
    virtual std::vector<PhotoResource> assetResources(const PhotoAsset& asset) = 0;

    virtual std::vector<PhotoCollection> fetchAssetCollections(int type, int subtype) = 0;
    virtual std::vector<PhotoCollection> fetchAssetCollectionsWithLocalIdentifiers(
        const std::vector<std::string>& ids) = 0;

    // Writes the resource's data to `file`; the completion carries the error, if any.
    virtual void writeDataForAssetResource(const PhotoResource& resource, const std::string& file,
                                           bool networkAccessAllowed,
                                           std::function<void(std::optional<PhotoPlatformError>)> completion) = 0;

    // A photo's picture or a video's first frame; none when there is none to
    // be had (missing file, cloud-only without network, unknown format).
    virtual void requestImage(const PhotoAsset& asset, const PhotoImageRequest& request,
                              std::function<void(std::optional<PhotoImage>)> result) = 0;
};

// Changing the library: a block of change requests, carried out after the
// block returns, then the completion.
class PhotoChanges {
public:
    virtual ~PhotoChanges() = default;

    virtual void performChanges(std::function<void(PhotoChangeRequests&)> changes, PhotoCompletion completion) = 0;
};

// Following the library's change log through tokens a client may keep.
class PhotoChangeTokens {
public:
    virtual ~PhotoChangeTokens() = default;

    virtual PersistentChangeToken currentChangeToken() = 0;
    // The token as bytes a client may keep; none when it cannot be archived.
    virtual std::optional<std::vector<std::uint8_t>> archiveChangeToken(const PersistentChangeToken& token) = 0;
    // Reads archived bytes back: an error for bytes that are not an archive,
    // none for an archive that holds no token.
    virtual std::expected<std::optional<PersistentChangeToken>, PhotoPlatformError> unarchiveChangeToken(
        std::span<const std::uint8_t> bytes) = 0;
    virtual std::expected<std::vector<PersistentChange>, PhotoPlatformError> fetchPersistentChangesSinceToken(
        const PersistentChangeToken& token) = 0;
};

// One photo library: reading, changes and change tokens together.
class PhotoPlatform : public PhotoAssetReader, public PhotoChanges, public PhotoChangeTokens {};

}  // namespace kelvo::platform
