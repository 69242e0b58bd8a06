// The person's albums and favourites.

#include <algorithm>
#include <memory>

#include "KelvoKit/KelvoPhotos/kelvo_resources.h"
#include "KelvoKit/KelvoPhotos/photo_library.h"
#include "KelvoKit/KelvoPhotos/title_order.h"

namespace kelvo::kit {

namespace pv = platform::photo_values;

// Each listed album costs one more fetch, since its count is the size of its fetched members. The
// order of the result comes from the final sort, not from the platform.
std::vector<AlbumInfo> PhotoLibrary::albums() const {
    std::vector<AlbumInfo> result;
    for (const auto& album :
         assets_->fetchAssetCollections(pv::kCollectionTypeAlbum, pv::kCollectionSubtypeRegular)) {
        // Tested before the count, so an album that takes no new content costs no member fetch.
        if (!album.canPerformEditOperation(pv::kEditOperationAddContent)) continue;
        const auto count = static_cast<std::int64_t>(assets_->fetchAssetsInAssetCollection(album).size());
        result.push_back(AlbumInfo{album.localIdentifier,
                                   album.localizedTitle ? *album.localizedTitle
                                                        : photos::kelvoResources().localizedString("Untitled"),
                                   count});
    }
    // Missing titles were replaced above, so an untitled album sorts under its localized text. The
    // stable sort keeps fetch order between titles that compare equal.
    std::stable_sort(result.begin(), result.end(), [](const AlbumInfo& a, const AlbumInfo& b) {
        return photos::titleAscending(a.title, b.title);
    });
    return result;
}

// The identifier comes from the placeholder set inside the change block, and the count is 0
// because the album is new, so nothing is fetched back.
PhotoResult<AlbumInfo> PhotoLibrary::createAlbum(const std::string& title) const {
    // Outlives the change block, which the platform may run on another thread.
    auto placeholder = std::make_shared<std::optional<std::string>>();
    auto done = performChange([title, placeholder](platform::PhotoChangeRequests& requests) {
        *placeholder = requests.createAssetCollection(title);
    });
    if (!done) return std::unexpected(done.error());
    // The change went through but gave no identifier, so there is no album to hand to the caller.
    if (!*placeholder) return std::unexpected(PhotoError(PhotoLibraryError::albumNotFound));
    return AlbumInfo{**placeholder, title, 0};
}

// An unknown identifier gives nullopt; the callers that change an album turn it into
// albumNotFound.
std::optional<platform::PhotoCollection> PhotoLibrary::fetchAlbum(const std::string& albumID) const {
    auto found = assets_->fetchAssetCollectionsWithLocalIdentifiers({albumID});
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

PhotoResult<void> PhotoLibrary::changeAlbumMembers(const std::vector<std::string>& ids, const std::string& albumID,
                                                   bool adding) const {
    auto album = fetchAlbum(albumID);
    if (!album) return std::unexpected(PhotoError(PhotoLibraryError::albumNotFound));
    // Resolving the ids first drops unknown ones and gives the members in fetch order: asking for
    // p2, gone, p1 can pass on p1, p2. An empty list still goes through a change.
    std::vector<std::string> members;
    for (const auto& asset : assets_->fetchAssetsWithLocalIdentifiers(ids, std::nullopt))
        members.push_back(asset.localIdentifier);
    return performChange([album = std::move(*album), members, adding](platform::PhotoChangeRequests& requests) {
        // Without a change request for the album the block changes nothing, and the result is
        // whatever performChange reports.
        if (!requests.changeRequestForAssetCollection(album)) return;
        if (adding) requests.addAssets(album, members);
        else requests.removeAssets(album, members);
    });
}

PhotoResult<void> PhotoLibrary::add(const std::vector<std::string>& ids, const std::string& albumID) const {
    return changeAlbumMembers(ids, albumID, true);
}

PhotoResult<void> PhotoLibrary::remove(const std::vector<std::string>& ids, const std::string& albumID) const {
    return changeAlbumMembers(ids, albumID, false);
}

std::vector<std::string> PhotoLibrary::assetIDs(const std::string& albumID) const {
    auto album = fetchAlbum(albumID);
    // A missing album and an empty one look the same to the caller.
    if (!album) return {};
    std::vector<std::string> ids;
    for (const auto& asset : assets_->fetchAssetsInAssetCollection(*album)) ids.push_back(asset.localIdentifier);
    return ids;
}

PhotoResult<void> PhotoLibrary::deleteAlbum(const std::string& albumID) const {
    auto album = fetchAlbum(albumID);
    if (!album) return std::unexpected(PhotoError(PhotoLibraryError::albumNotFound));
    // The block owns the fetched collection, so it doesn't depend on this function's locals.
    return performChange([album = std::move(*album)](platform::PhotoChangeRequests& requests) {
        requests.deleteAssetCollections({album});
    });
}

PhotoResult<void> PhotoLibrary::setFavorite(const std::vector<std::string>& ids, bool favorite) const {
    // Unknown ids drop out here; if none match, an empty change is still performed.
    auto assets = assets_->fetchAssetsWithLocalIdentifiers(ids, std::nullopt);
    return performChange([assets = std::move(assets), favorite](platform::PhotoChangeRequests& requests) {
        for (const auto& asset : assets) requests.setFavorite(asset.localIdentifier, favorite);
    });
}

}  // namespace kelvo::kit
