// Access, index, album members and deletion.

#include "KelvoKit/KelvoPhotos/photo_library.h"

#include <future>

#include "KelvoKit/KelvoCore/size_estimator.h"
#include "KelvoKit/KelvoPhotos/continuation.h"
#include "platform/photos/process_photo_platform.h"

namespace kelvo::kit {

namespace pv = platform::photo_values;

namespace {

// The fetch of the index and of records(for:): oldest first, no hidden assets,
// the user's library and synced assets only, photos and videos only, and one
// pick per burst.
platform::PhotoFetchOptions indexFetchOptions() {
    platform::PhotoFetchOptions options;
    options.sortByCreationDateAscending = true;
    options.includeHiddenAssets = false;
    options.includeAssetSourceTypes = pv::kSourceUserLibrary | pv::kSourceITunesSynced;
    options.mediaTypes = {pv::kMediaTypeImage, pv::kMediaTypeVideo};
    options.includeAllBurstAssets = false;
    return options;
}

// A resource's "fileSize" as a 64-bit integer, when it is a number.
std::optional<std::int64_t> numericSize(const platform::PhotoKeyValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value)) return static_cast<std::int64_t>(*d);
    return std::nullopt;
}

}  // namespace

std::string describe(const PhotoError& error) {
    if (const auto* platformError = std::get_if<PhotoPlatformError>(&error)) return platformError->message;
    switch (std::get<PhotoLibraryError>(error)) {
        case PhotoLibraryError::cancelled: return "cancelled";
        case PhotoLibraryError::albumNotFound: return "album not found";
        case PhotoLibraryError::tokenExpired: return "token expired";
    }
    return "unknown";
}

PhotoLibrary::PhotoLibrary() : platform_(&platform::processPhotoPlatform()) {}

PhotoLibrary::PhotoLibrary(platform::PhotoPlatform& platform) : platform_(&platform) {}

int PhotoLibrary::authorizationStatus() { return authorizationStatus(platform::processPhotoPlatform()); }

int PhotoLibrary::authorizationStatus(platform::PhotoPlatform& platform) {
    return platform.authorizationStatus(pv::kAccessLevelReadWrite);
}

int PhotoLibrary::requestAuthorization() { return requestAuthorization(platform::processPhotoPlatform()); }

int PhotoLibrary::requestAuthorization(platform::PhotoPlatform& platform) {
    Continuation<int> status;
    platform.requestAuthorization(pv::kAccessLevelReadWrite, status.resumer());
    return status.wait();
}

std::vector<AssetRecord> PhotoLibrary::indexAll(const Progress& progress) const {
    auto task = std::async(std::launch::async, [this, &progress] {
        const auto assets = platform_->fetchAssets(indexFetchOptions());
        const auto total = static_cast<std::int64_t>(assets.size());
        std::vector<AssetRecord> result;
        if (total > 0) result.reserve(assets.size());
        for (std::int64_t index = 0; index < total; ++index) {
            result.push_back(record(assets[static_cast<std::size_t>(index)], *platform_));
            if (index % kProgressEvery == 0) progress(index, total);
        }
        progress(total, total);
        return result;
    });
    return task.get();
}

AssetRecord PhotoLibrary::record(const platform::PhotoAsset& asset, platform::PhotoPlatform& platform) {
    const MediaKind kind = asset.mediaType == pv::kMediaTypeVideo ? MediaKind::video : MediaKind::photo;
    const bool isLive = (asset.mediaSubtypes & pv::kSubtypeLivePhoto) != 0;
    const auto [size, exact] = fileSize(asset, kind, isLive, platform);
    std::optional<Date> created;
    if (asset.creationDate) created = Date{*asset.creationDate};
    return AssetRecord(asset.localIdentifier, kind, created, asset.pixelWidth, asset.pixelHeight, asset.duration,
                       size, exact, asset.isFavorite, (asset.mediaSubtypes & pv::kSubtypeScreenshot) != 0, isLive,
                       asset.burstIdentifier);
}

std::pair<std::int64_t, bool> PhotoLibrary::fileSize(const platform::PhotoAsset& asset, MediaKind kind, bool isLive,
                                                     platform::PhotoPlatform& platform) {
    std::int64_t total = 0;
    bool found = false;
    for (const auto& resource : platform.assetResources(asset)) {
        if (!resource.fileSize) continue;
        if (auto size = numericSize(*resource.fileSize)) {
            total += *size;
            found = true;
        }
    }
    if (found && total > 0) return {total, true};
    return {SizeEstimator::estimate(kind, asset.pixelWidth, asset.pixelHeight, asset.duration, isLive), false};
}

std::vector<AssetRecord> PhotoLibrary::records(const std::vector<std::string>& ids) const {
    if (ids.empty()) return {};
    std::vector<AssetRecord> result;
    for (const auto& asset : platform_->fetchAssetsWithLocalIdentifiers(ids, indexFetchOptions()))
        result.push_back(record(asset, *platform_));
    return result;
}

std::unordered_set<std::string> PhotoLibrary::idsInUserAlbums() const {
    std::unordered_set<std::string> ids;
    for (const auto& album :
         platform_->fetchAssetCollections(pv::kCollectionTypeAlbum, pv::kCollectionSubtypeRegular))
        for (const auto& asset : platform_->fetchAssetsInAssetCollection(album)) ids.insert(asset.localIdentifier);
    return ids;
}

PhotoResult<void> PhotoLibrary::deleteAssets(const std::vector<std::string>& ids) const {
    const auto assets = platform_->fetchAssetsWithLocalIdentifiers(ids, std::nullopt);
    if (assets.empty()) return {};
    std::vector<std::string> found;
    found.reserve(assets.size());
    for (const auto& asset : assets) found.push_back(asset.localIdentifier);
    return mapDecline(
        performChange([&found](platform::PhotoChangeRequests& requests) { requests.deleteAssets(found); }),
        DeclineDomains::photosAndCocoa);
}

PhotoResult<void> PhotoLibrary::performChange(std::function<void(platform::PhotoChangeRequests&)> changes) const {
    using Outcome = std::pair<bool, std::optional<PhotoPlatformError>>;
    Continuation<Outcome> completion;
    auto resume = completion.resumer();
    platform_->performChanges(std::move(changes), [resume](bool success, std::optional<PhotoPlatformError> error) {
        resume(Outcome{success, std::move(error)});
    });
    auto [success, error] = completion.wait();
    if (success) return {};
    return std::unexpected(PhotoError(error ? std::move(*error) : kFailureWithoutError));
}

}  // namespace kelvo::kit
