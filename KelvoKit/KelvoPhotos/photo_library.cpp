// Access, index, album members and deletion.

#include "KelvoKit/KelvoPhotos/photo_library.h"

#include <future>

#include "KelvoKit/KelvoCore/size_estimator.h"
#include "KelvoKit/KelvoPhotos/continuation.h"

namespace kelvo::kit {

namespace pv = platform::photo_values;

namespace {

// The fetch of the index and of records(for:): oldest first, no hidden assets,
// the user's library and synced assets only, photos and videos only, and one
// pick per burst.
platform::PhotoFetchOptions indexFetchOptions() {
    // The order asked for here is the order indexAll and records return; neither sorts afterwards.
    platform::PhotoFetchOptions options;
    options.sortByCreationDateAscending = true;
    options.includeHiddenAssets = false;
    options.includeAssetSourceTypes = pv::kSourceUserLibrary | pv::kSourceITunesSynced;
    options.mediaTypes = {platform::MediaType::image, platform::MediaType::video};
    options.includeAllBurstAssets = false;
    return options;
}

// A resource's "fileSize" as a 64-bit integer, when it is a number.
std::optional<std::int64_t> numericSize(const platform::PhotoKeyValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    // The fraction is cut off: 2048.9 becomes 2048.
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
    // Reached only by a value outside the enumerators, since each case above returns.
    return "unknown";
}

PhotoLibrary::PhotoLibrary(platform::PhotoAssetReader& assets, platform::PhotoChanges& changes,
                           platform::PhotoChangeTokens& tokens)
    : assets_(&assets), changes_(&changes), tokens_(&tokens) {}

// The one platform object serves as all three parts, so the three stored pointers lead to the same
// library.
PhotoLibrary::PhotoLibrary(platform::PhotoPlatform& platform) : PhotoLibrary(platform, platform, platform) {}

platform::Authorization PhotoLibrary::authorizationStatus(platform::PhotoAssetReader& platform) {
    return platform.authorizationStatus(platform::AccessLevel::readWrite);
}

platform::Authorization PhotoLibrary::requestAuthorization(platform::PhotoAssetReader& platform) {
    // Turns the callback into a blocking call. An answer that arrives before wait() is kept in the
    // shared state, so the order of the two does not matter.
    Continuation<platform::Authorization> status;
    platform.requestAuthorization(platform::AccessLevel::readWrite, status.resumer());
    return status.wait();
}

std::vector<AssetRecord> PhotoLibrary::indexAll(const Progress& progress) const {
    // Capturing progress by reference holds because get() below blocks until the worker has ended.
    // An exception thrown in the worker, also one from progress, is rethrown to the caller by
    // get().
    auto task = std::async(std::launch::async, [this, &progress] {
        const auto assets = assets_->fetchAssets(indexFetchOptions());
        const auto total = static_cast<std::int64_t>(assets.size());
        std::vector<AssetRecord> result;
        if (total > 0) result.reserve(assets.size());
        for (std::int64_t index = 0; index < total; ++index) {
            result.push_back(record(assets[static_cast<std::size_t>(index)], *assets_));
            // With 600 assets this reports 0, 250 and 500, and the call after the loop adds 600.
            // The number is the index of the record just appended, so at 250 there are already 251
            // records.
            if (index % kProgressEvery == 0) progress(index, total);
        }
        progress(total, total);
        return result;
    });
    return task.get();
}

AssetRecord PhotoLibrary::record(const platform::PhotoAsset& asset, platform::PhotoAssetReader& platform) {
    // Whatever is not a video becomes a photo; the index fetch asks for images and videos only.
    const MediaKind kind = asset.mediaType == platform::MediaType::video ? MediaKind::video : MediaKind::photo;
    const bool isLive = (asset.mediaSubtypes & pv::kSubtypeLivePhoto) != 0;
    const auto [size, exact] = fileSize(asset, kind, isLive, platform);
    std::optional<Date> created;
    if (asset.creationDate) created = Date{*asset.creationDate};
    return AssetRecord(asset.localIdentifier, kind, created, asset.pixelWidth, asset.pixelHeight, asset.duration,
                       size, exact, asset.isFavorite, (asset.mediaSubtypes & pv::kSubtypeScreenshot) != 0, isLive,
                       asset.burstIdentifier);
}

std::pair<std::int64_t, bool> PhotoLibrary::fileSize(const platform::PhotoAsset& asset, MediaKind kind, bool isLive,
                                                     platform::PhotoAssetReader& platform) {
    std::int64_t total = 0;
    bool found = false;
    for (const auto& resource : platform.assetResources(asset)) {
        // A resource without a usable size is passed over and the others still count. Two
        // resources of 3,000,000 and 2,000,000 bytes give 5,000,000.
        if (!resource.fileSize) continue;
        if (auto size = numericSize(*resource.fileSize)) {
            total += *size;
            found = true;
        }
    }
    // A sum of 0 says nothing about the real size, so it goes to the estimate just as missing
    // sizes do.
    if (found && total > 0) return {total, true};
    return {SizeEstimator::estimate(kind, asset.pixelWidth, asset.pixelHeight, asset.duration, isLive), false};
}

std::vector<AssetRecord> PhotoLibrary::records(const std::vector<std::string>& ids) const {
    if (ids.empty()) return {};
    std::vector<AssetRecord> result;
    // The result follows creation date, not the order of ids, and can be shorter than ids because
    // the index filter applies here too. Match the records by id, not by position.
    for (const auto& asset : assets_->fetchAssetsWithLocalIdentifiers(ids, indexFetchOptions()))
        result.push_back(record(asset, *assets_));
    return result;
}

std::unordered_set<std::string> PhotoLibrary::idsInUserAlbums() const {
    // The set merges an asset that is in several albums into one entry.
    std::unordered_set<std::string> ids;
    for (const auto& album :
         assets_->fetchAssetCollections(pv::kCollectionTypeAlbum, pv::kCollectionSubtypeRegular))
        for (const auto& asset : assets_->fetchAssetsInAssetCollection(album)) ids.insert(asset.localIdentifier);
    return ids;
}

PhotoResult<void> PhotoLibrary::deleteAssets(const std::vector<std::string>& ids) const {
    // Fetches without the index options, so a deletion does not ask for the index's limits on
    // hidden assets, sources or bursts.
    const auto assets = assets_->fetchAssetsWithLocalIdentifiers(ids, std::nullopt);
    if (assets.empty()) return {};
    std::vector<std::string> found;
    found.reserve(assets.size());
    for (const auto& asset : assets) found.push_back(asset.localIdentifier);
    // The request names only ids that the fetch returned. The reference to found stays valid
    // because performChange does not return before the completion has come.
    return performChange([&found](platform::PhotoChangeRequests& requests) { requests.deleteAssets(found); });
}

// Runs one change request and waits for its end, so callers get a plain result instead of a
// callback.
PhotoResult<void> PhotoLibrary::performChange(std::function<void(platform::PhotoChangeRequests&)> changes) const {
    using Outcome = std::pair<platform::PhotoChangeEnd, std::optional<PhotoPlatformError>>;
    Continuation<Outcome> completion;
    auto resume = completion.resumer();
    changes_->performChanges(std::move(changes),
                             [resume](platform::PhotoChangeEnd end, std::optional<PhotoPlatformError> error) {
                                 resume(Outcome{end, std::move(error)});
                             });
    auto [end, error] = completion.wait();
    // Declining is kept apart from failing, so a caller can treat the person's "no" as a choice
    // and not as an error of the platform.
    switch (end) {
        case platform::PhotoChangeEnd::done: return {};
        case platform::PhotoChangeEnd::declined: return std::unexpected(PhotoError(PhotoLibraryError::cancelled));
        case platform::PhotoChangeEnd::failed: break;
    }
    // A failure may come without an error; kFailureWithoutError then stands in, so the caller
    // still receives one.
    return std::unexpected(PhotoError(error ? std::move(*error) : kFailureWithoutError));
}

}  // namespace kelvo::kit
