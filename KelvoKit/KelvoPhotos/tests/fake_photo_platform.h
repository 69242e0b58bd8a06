#pragma once
// A scripted photo library for tests: each answer is a field the test sets,
// every call is written to `calls`, and every change request a block makes
// is written to `changes`. Fetches by id return the scripted library's assets
// in library order. Thread-safe in its call log only; set the script first.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/photos/photo_platform.h"

namespace kelvo::testing {

class FakePhotoPlatform : public platform::PhotoPlatform {
public:
    // --- script ---
    platform::Authorization status = platform::Authorization::authorized;
    platform::Authorization requestedStatus = platform::Authorization::authorized;
    std::vector<platform::PhotoAsset> library;
    std::map<std::string, std::vector<platform::PhotoResource>> resources;
    // (type, subtype) to the collections of that kind.
    std::map<std::pair<int, int>, std::vector<platform::PhotoCollection>> collections;
    // Album id to the ids of its assets, in order.
    std::map<std::string, std::vector<std::string>> members;
    // The completion of every change request.
    platform::PhotoChangeEnd completionEnd = platform::PhotoChangeEnd::done;
    std::optional<platform::PhotoPlatformError> completionError;
    std::optional<std::string> placeholderID = "album-new";
    bool givesCollectionChangeRequest = true;
    // writeDataForAssetResource writes these bytes, or fails with writeError.
    std::string resourceData = "still";
    std::optional<platform::PhotoPlatformError> writeError;
    // requestImage answers with the image scripted for the asset's id, or none.
    std::map<std::string, platform::PhotoImage> images;
    platform::PersistentChangeToken token{};
    std::optional<std::vector<std::uint8_t>> archived = std::vector<std::uint8_t>{'t', 'o', 'k'};
    std::expected<std::optional<platform::PersistentChangeToken>, platform::PhotoPlatformError> unarchived =
        std::optional<platform::PersistentChangeToken>(platform::PersistentChangeToken{});
    std::expected<std::vector<platform::PersistentChange>, platform::PhotoPlatformError> persistentChanges =
        std::vector<platform::PersistentChange>{};

    // --- record ---
    std::vector<std::string> calls;
    std::vector<std::string> changes;
    std::vector<platform::PhotoFetchOptions> fetchOptions;  // of fetches that had options
    std::vector<std::vector<std::string>> idFetches;        // ids of each fetch by id
    std::vector<platform::PhotoAssetCreation> created;
    std::vector<std::string> writtenFiles;

    int callCount(const std::string& name) const;

    platform::Authorization authorizationStatus(platform::AccessLevel level) override;
    void requestAuthorization(platform::AccessLevel level,
                              std::function<void(platform::Authorization)> handler) override;
    std::vector<platform::PhotoAsset> fetchAssets(const platform::PhotoFetchOptions& options) override;
    std::vector<platform::PhotoAsset> fetchAssetsWithLocalIdentifiers(
        const std::vector<std::string>& ids, const std::optional<platform::PhotoFetchOptions>& options) override;
    std::vector<platform::PhotoAsset> fetchAssetsInAssetCollection(
        const platform::PhotoCollection& collection) override;
    std::vector<platform::PhotoResource> assetResources(const platform::PhotoAsset& asset) override;
    std::vector<platform::PhotoCollection> fetchAssetCollections(int type, int subtype) override;
    std::vector<platform::PhotoCollection> fetchAssetCollectionsWithLocalIdentifiers(
        const std::vector<std::string>& ids) override;
    void performChanges(std::function<void(platform::PhotoChangeRequests&)> block,
                        platform::PhotoCompletion completion) override;
    void writeDataForAssetResource(const platform::PhotoResource& resource, const std::string& file,
                                   bool networkAccessAllowed,
                                   std::function<void(std::optional<platform::PhotoPlatformError>)> done) override;
    void requestImage(const platform::PhotoAsset& asset, const platform::PhotoImageRequest& request,
                      std::function<void(std::optional<platform::PhotoImage>)> result) override;
    platform::PersistentChangeToken currentChangeToken() override;
    std::optional<std::vector<std::uint8_t>> archiveChangeToken(const platform::PersistentChangeToken&) override;
    std::expected<std::optional<platform::PersistentChangeToken>, platform::PhotoPlatformError> unarchiveChangeToken(
        std::span<const std::uint8_t> bytes) override;
    std::expected<std::vector<platform::PersistentChange>, platform::PhotoPlatformError>
    fetchPersistentChangesSinceToken(const platform::PersistentChangeToken& since) override;

private:
    void record(std::string call);
    mutable std::mutex mutex_;
};

// An asset with the given id and media type, and nothing else set.
platform::PhotoAsset fakeAsset(std::string id, platform::MediaType mediaType = platform::MediaType::image);

// A resource of an asset that answers "fileSize" with `size`.
platform::PhotoResource fakeResource(std::string assetID, int type, std::optional<platform::PhotoKeyValue> size,
                                     std::string originalFilename = "IMG.JPG");

}  // namespace kelvo::testing
