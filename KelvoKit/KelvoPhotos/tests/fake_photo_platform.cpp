/*
 * Implements the scripted platform behind the PhotoLibrary tests. A call first logs its name, some
 * with arguments, and then answers from the fields the test has set; callbacks run before the call
 * returns, so nothing is left pending. Change blocks receive a RecordingRequests, which writes
 * what they ask for into the fake's record but never alters the scripted library. A deleted asset
 * can therefore still be fetched afterwards.
 */
#include "KelvoKit/KelvoPhotos/tests/fake_photo_platform.h"

#include <algorithm>
#include <fstream>

namespace kelvo::testing {

namespace {

// Puts commas between ids, so {"a", "b"} gives "a,b" and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const auto& id : ids) text += (text.empty() ? "" : ",") + id;
    return text;
}

// Writes each request of a change block into the fake's record.
class RecordingRequests : public platform::PhotoChangeRequests {
public:
    explicit RecordingRequests(FakePhotoPlatform& fake) : fake_(fake) {}

    void deleteAssets(const std::vector<std::string>& ids) override {
        fake_.changes.push_back("deleteAssets " + joined(ids));
    }
    void setFavorite(const std::string& id, bool favorite) override {
        fake_.changes.push_back("setFavorite " + id + (favorite ? " true" : " false"));
    }
    // The log line carries no details; tests read the date, location and other properties from
    // created, which keeps the order of the requests.
    void createAsset(const platform::PhotoAssetCreation& creation) override {
        fake_.changes.push_back("createAsset");
        fake_.created.push_back(creation);
    }
    // Setting placeholderID to nullopt scripts a creation that yields no id; the request is
    // recorded either way.
    std::optional<std::string> createAssetCollection(const std::string& title) override {
        fake_.changes.push_back("createAssetCollection " + title);
        return fake_.placeholderID;
    }
    // Recorded before the answer, so a refused change request still shows up in changes.
    bool changeRequestForAssetCollection(const platform::PhotoCollection& collection) override {
        fake_.changes.push_back("changeRequestForAssetCollection " + collection.localIdentifier);
        return fake_.givesCollectionChangeRequest;
    }
    void addAssets(const platform::PhotoCollection& collection, const std::vector<std::string>& ids) override {
        fake_.changes.push_back("addAssets " + collection.localIdentifier + " " + joined(ids));
    }
    void removeAssets(const platform::PhotoCollection& collection, const std::vector<std::string>& ids) override {
        fake_.changes.push_back("removeAssets " + collection.localIdentifier + " " + joined(ids));
    }
    void deleteAssetCollections(const std::vector<platform::PhotoCollection>& collections) override {
        std::vector<std::string> ids;
        for (const auto& c : collections) ids.push_back(c.localIdentifier);
        fake_.changes.push_back("deleteAssetCollections " + joined(ids));
    }

private:
    // Borrowed, not owned: performChanges builds this object on its stack, so a block must not
    // keep it for later use.
    FakePhotoPlatform& fake_;
};

}  // namespace

// Takes mutex_ itself, and std::mutex is not recursive, so a caller that already holds the lock
// would deadlock.
void FakePhotoPlatform::record(std::string call) {
    std::lock_guard lock(mutex_);
    calls.push_back(std::move(call));
}

// Compares whole log entries. A call logged with arguments has to be counted with them, as in
// "writeDataForAssetResource live1 network"; the bare name would give 0.
int FakePhotoPlatform::callCount(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

platform::Authorization FakePhotoPlatform::authorizationStatus(platform::AccessLevel level) {
    record("authorizationStatus " + std::to_string(std::to_underlying(level)));
    return status;
}

// Answers with requestedStatus and leaves status alone, so a test can script a different outcome
// for the prompt, but a later authorizationStatus still returns the old value.
void FakePhotoPlatform::requestAuthorization(platform::AccessLevel level,
                                             std::function<void(platform::Authorization)> handler) {
    record("requestAuthorization " + std::to_string(std::to_underlying(level)));
    handler(requestedStatus);
}

std::vector<platform::PhotoAsset> FakePhotoPlatform::fetchAssets(const platform::PhotoFetchOptions& options) {
    record("fetchAssets");
    // The options are kept for the test to inspect but not applied: the whole library comes back
    // whatever filter was asked for.
    fetchOptions.push_back(options);
    return library;
}

std::vector<platform::PhotoAsset> FakePhotoPlatform::fetchAssetsWithLocalIdentifiers(
    const std::vector<std::string>& ids, const std::optional<platform::PhotoFetchOptions>& options) {
    // Has to stay outside the locked block below, because record locks the same mutex.
    record("fetchAssetsWithLocalIdentifiers");
    {
        // Thumbnails are decoded on a pool: fetches by id come from several threads.
        std::lock_guard lock(mutex_);
        if (options) fetchOptions.push_back(*options);
        idFetches.push_back(ids);
    }
    std::vector<platform::PhotoAsset> found;
    // Walking the library rather than ids fixes the order and returns an asset once even if its id
    // is asked for twice; unknown ids are skipped.
    for (const auto& asset : library)
        if (std::find(ids.begin(), ids.end(), asset.localIdentifier) != ids.end()) found.push_back(asset);
    return found;
}

std::vector<platform::PhotoAsset> FakePhotoPlatform::fetchAssetsInAssetCollection(
    const platform::PhotoCollection& collection) {
    record("fetchAssetsInAssetCollection");
    std::vector<platform::PhotoAsset> found;
    // Builds assets from the member ids alone, so they need not be in library and carry nothing
    // but an id and the default media type. An album without an entry gives an empty list.
    for (const auto& id : members[collection.localIdentifier]) found.push_back(fakeAsset(id));
    return found;
}

std::vector<platform::PhotoResource> FakePhotoPlatform::assetResources(const platform::PhotoAsset& asset) {
    record("assetResources");
    auto it = resources.find(asset.localIdentifier);
    return it == resources.end() ? std::vector<platform::PhotoResource>{} : it->second;
}

std::vector<platform::PhotoCollection> FakePhotoPlatform::fetchAssetCollections(int type, int subtype) {
    record("fetchAssetCollections " + std::to_string(type) + " " + std::to_string(subtype));
    // Indexing adds an empty list for a kind the test did not script, so the answer is no
    // collections rather than a failure.
    return collections[{type, subtype}];
}

std::vector<platform::PhotoCollection> FakePhotoPlatform::fetchAssetCollectionsWithLocalIdentifiers(
    const std::vector<std::string>& ids) {
    record("fetchAssetCollectionsWithLocalIdentifiers");
    std::vector<platform::PhotoCollection> found;
    // Results follow the map's order of (type, subtype), then the order within each list. A
    // collection scripted under two kinds is returned twice.
    for (const auto& [kind, list] : collections)
        for (const auto& c : list)
            if (std::find(ids.begin(), ids.end(), c.localIdentifier) != ids.end()) found.push_back(c);
    return found;
}

void FakePhotoPlatform::performChanges(std::function<void(platform::PhotoChangeRequests&)> block,
                                       platform::PhotoCompletion completion) {
    record("performChanges");
    RecordingRequests requests(*this);
    // The block runs in full before the completion, and its requests stay on record even when
    // completionEnd says the change failed.
    block(requests);
    completion(completionEnd, completionError);
}

void FakePhotoPlatform::writeDataForAssetResource(
    const platform::PhotoResource& resource, const std::string& file, bool networkAccessAllowed,
    std::function<void(std::optional<platform::PhotoPlatformError>)> done) {
    record(std::string("writeDataForAssetResource ") + resource.assetLocalIdentifier +
           (networkAccessAllowed ? " network" : " local"));
    // Noted before writeError is looked at, so a path listed here does not prove that a file was
    // written.
    writtenFiles.push_back(file);
    if (writeError) {
        done(writeError);
        return;
    }
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before done is called.
    std::ofstream(file, std::ios::binary) << resourceData;
    done(std::nullopt);
}

void FakePhotoPlatform::requestImage(const platform::PhotoAsset& asset, const platform::PhotoImageRequest& request,
                                     std::function<void(std::optional<platform::PhotoImage>)> result) {
    record("requestImage " + asset.localIdentifier + " " + std::to_string(request.targetWidth) + "x" +
           std::to_string(request.targetHeight));
    // The scripted image is returned whatever size was requested; the size appears just in the
    // log.
    auto it = images.find(asset.localIdentifier);
    result(it == images.end() ? std::nullopt : std::optional<platform::PhotoImage>(it->second));
}

platform::PersistentChangeToken FakePhotoPlatform::currentChangeToken() {
    record("currentChangeToken");
    return token;
}

std::optional<std::vector<std::uint8_t>> FakePhotoPlatform::archiveChangeToken(const platform::PersistentChangeToken&) {
    record("archiveChangeToken");
    return archived;
}

std::expected<std::optional<platform::PersistentChangeToken>, platform::PhotoPlatformError>
FakePhotoPlatform::unarchiveChangeToken(std::span<const std::uint8_t>) {
    record("unarchiveChangeToken");
    return unarchived;
}

// The token passed in is ignored, so a test cannot tell from the answer which token was used.
std::expected<std::vector<platform::PersistentChange>, platform::PhotoPlatformError>
FakePhotoPlatform::fetchPersistentChangesSinceToken(const platform::PersistentChangeToken&) {
    record("fetchPersistentChangesSinceToken");
    return persistentChanges;
}

platform::PhotoAsset fakeAsset(std::string id, platform::MediaType mediaType) {
    platform::PhotoAsset asset;
    asset.localIdentifier = std::move(id);
    asset.mediaType = mediaType;
    return asset;
}

platform::PhotoResource fakeResource(std::string assetID, int type, std::optional<platform::PhotoKeyValue> size,
                                     std::string originalFilename) {
    platform::PhotoResource resource;
    resource.assetLocalIdentifier = std::move(assetID);
    resource.type = type;
    resource.fileSize = std::move(size);
    resource.originalFilename = std::move(originalFilename);
    return resource;
}

}  // namespace kelvo::testing
