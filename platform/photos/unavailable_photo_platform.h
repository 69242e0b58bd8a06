/*
 * Stands in for a real library behind the PhotoPlatform interface, so callers can go on using that
 * interface when a library failed to open. Fetches return empty lists, while calls that can carry
 * an error hand out the reason given at construction. Handlers run on the caller's thread, before
 * the call returns.
 */
#pragma once
// A photo library that could not be opened: it holds nothing, and every
// change, write and change-log read fails with the reason it is unavailable.

#include "platform/photos/photo_platform.h"

namespace kelvo::platform {

class UnavailablePhotoPlatform final : public PhotoPlatform {
public:
    explicit UnavailablePhotoPlatform(PhotoPlatformError reason) : reason_(std::move(reason)) {}

    // Access is reported as granted, so a caller that checks it first goes on to the later calls,
    // where the reason is given.
    Authorization authorizationStatus(AccessLevel) override { return Authorization::authorized; }
    void requestAuthorization(AccessLevel, std::function<void(Authorization)> handler) override {
        handler(Authorization::authorized);
    }
    std::vector<PhotoAsset> fetchAssets(const PhotoFetchOptions&) override { return {}; }
    std::vector<PhotoAsset> fetchAssetsWithLocalIdentifiers(const std::vector<std::string>&,
                                                           const std::optional<PhotoFetchOptions>&) override {
        return {};
    }
    std::vector<PhotoAsset> fetchAssetsInAssetCollection(const PhotoCollection&) override { return {}; }
    std::vector<PhotoResource> assetResources(const PhotoAsset&) override { return {}; }
    std::vector<PhotoCollection> fetchAssetCollections(int, int) override { return {}; }
    std::vector<PhotoCollection> fetchAssetCollectionsWithLocalIdentifiers(const std::vector<std::string>&) override {
        return {};
    }
    // The change block is never run; completion is called once with the failure.
    void performChanges(std::function<void(PhotoChangeRequests&)>, PhotoCompletion completion) override {
        completion(PhotoChangeEnd::failed, reason_);
    }
    void writeDataForAssetResource(const PhotoResource&, const std::string&, bool,
                                   std::function<void(std::optional<PhotoPlatformError>)> completion) override {
        completion(reason_);
    }
    void requestImage(const PhotoAsset&, const PhotoImageRequest&,
                      std::function<void(std::optional<PhotoImage>)> result) override {
        // The handler has no place for an error, so the reason is not passed on here.
        result(std::nullopt);
    }
    PersistentChangeToken currentChangeToken() override { return {}; }
    std::optional<std::vector<std::uint8_t>> archiveChangeToken(const PersistentChangeToken&) override {
        return std::nullopt;
    }
    std::expected<std::optional<PersistentChangeToken>, PhotoPlatformError> unarchiveChangeToken(
        std::span<const std::uint8_t>) override {
        // An empty optional would count as success here, so the reason is returned as an error
        // instead.
        return std::unexpected(reason_);
    }
    std::expected<std::vector<PersistentChange>, PhotoPlatformError> fetchPersistentChangesSinceToken(
        const PersistentChangeToken&) override {
        return std::unexpected(reason_);
    }

private:
    // Copied into each failure and never moved from, so every failing call gives the same reason.
    PhotoPlatformError reason_;
};

}  // namespace kelvo::platform
