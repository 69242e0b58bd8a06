/*
 * Tests listing, creating, changing and deleting albums, and marking favourites, against a
 * FakePhotoPlatform. The fake keeps two records: a log of calls, which shows whether a change was
 * started at all, and a list of the requests made inside the changes, which shows what they did
 * and in which order. Tests that reuse one fake build on the entries of earlier steps, so their
 * expected lists cover the whole test.
 */
#include <gtest/gtest.h>

#include "KelvoKit/KelvoPhotos/photo_library.h"
#include "KelvoKit/KelvoPhotos/tests/fake_photo_platform.h"

namespace kelvo::kit {
namespace {

namespace pv = platform::photo_values;
using kelvo::testing::FakePhotoPlatform;
using kelvo::testing::fakeAsset;
using platform::PhotoCollection;

const std::vector<int> kAddContent{pv::kEditOperationAddContent};

// "fixed" would sort first by title but takes no content, and "shared" is of another subtype, so
// neither is listed. "beach" and "Beach" compare equal and keep their fetch order, b1 before b2.
TEST(PhotoLibraryAlbums, RegularAlbumsThatTakeContentSortedByTitleStably) {
    FakePhotoPlatform fake;
    fake.collections[{1, 2}] = {PhotoCollection{"b1", "beach", kAddContent}, PhotoCollection{"fixed", "Aaa", {}},
                                PhotoCollection{"b2", "Beach", kAddContent}, PhotoCollection{"a", "Autumn", kAddContent},
                                PhotoCollection{"u", std::nullopt, kAddContent}};
    fake.collections[{1, 101}] = {PhotoCollection{"shared", "Aardvark", kAddContent}};
    fake.members = {{"b1", {"x", "y"}}};
    const auto albums = PhotoLibrary(fake).albums();
    EXPECT_EQ(albums, (std::vector<AlbumInfo>{{"a", "Autumn", 0},
                                              {"b1", "beach", 2},
                                              {"b2", "Beach", 0},
                                              {"u", "Untitled", 0}}));
}

// Covers the three ways out: a placeholder, a successful change without one, and a failed change.
TEST(PhotoLibraryAlbums, CreateReturnsTheTitlePassedInAndThePlaceholder) {
    FakePhotoPlatform fake;
    fake.placeholderID = "new-id";
    auto made = PhotoLibrary(fake).createAlbum("Trip");
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(*made, (AlbumInfo{"new-id", "Trip", 0}));

    fake.placeholderID.reset();
    EXPECT_EQ(PhotoLibrary(fake).createAlbum("Trip").error(), PhotoError(PhotoLibraryError::albumNotFound));

    // A placeholder is set again here, so the test shows that the change's own error is returned
    // even when an identifier is at hand.
    fake.placeholderID = "id";
    fake.completionEnd = platform::PhotoChangeEnd::failed;
    fake.completionError = platform::PhotoPlatformError{"PHPhotosErrorDomain", 3072, "declined"};
    EXPECT_EQ(PhotoLibrary(fake).createAlbum("Trip").error(), PhotoError(*fake.completionError));
}

TEST(PhotoLibraryAlbums, MembersChangeOnlyInAnAlbumThatExists) {
    FakePhotoPlatform fake;
    fake.library = {fakeAsset("p1"), fakeAsset("p2")};
    fake.collections[{1, 2}] = {PhotoCollection{"album", "Trip", kAddContent}};
    PhotoLibrary library(fake);

    EXPECT_EQ(library.add({"p1"}, "missing").error(), PhotoError(PhotoLibraryError::albumNotFound));
    EXPECT_EQ(library.remove({"p1"}, "missing").error(), PhotoError(PhotoLibraryError::albumNotFound));
    EXPECT_EQ(library.deleteAlbum("missing").error(), PhotoError(PhotoLibraryError::albumNotFound));
    // A missing album has to be noticed before a change is started, so none of the three calls
    // above may reach the platform.
    EXPECT_EQ(fake.callCount("performChanges"), 0);

    // The members go out as p1,p2: library order, without the unknown "gone". The empty list that
    // follows still makes a request, logged with no ids after the album.
    EXPECT_TRUE(library.add({"p2", "gone", "p1"}, "album").has_value());
    EXPECT_TRUE(library.add({}, "album").has_value());
    EXPECT_TRUE(library.remove({"p1"}, "album").has_value());
    // From here the platform gives no change request, so the last entry below stands alone with no
    // addAssets after it, and the call still succeeds.
    fake.givesCollectionChangeRequest = false;
    EXPECT_TRUE(library.add({"p1"}, "album").has_value());
    EXPECT_EQ(fake.changes, (std::vector<std::string>{
                                "changeRequestForAssetCollection album", "addAssets album p1,p2",
                                "changeRequestForAssetCollection album", "addAssets album ",
                                "changeRequestForAssetCollection album", "removeAssets album p1",
                                "changeRequestForAssetCollection album"}));

    // Listed against library order on purpose: assetIDs keeps the order of the album's own fetch.
    fake.members = {{"album", {"p2", "p1"}}};
    EXPECT_EQ(library.assetIDs("album"), (std::vector<std::string>{"p2", "p1"}));
    EXPECT_TRUE(library.assetIDs("missing").empty());
}

// Both calls perform a change, but the one for "gone" adds no request, so two changes leave two
// entries, both from the first call and in library order.
TEST(PhotoLibraryAlbums, FavouritesAreOneChangeEvenWhenNothingMatches) {
    FakePhotoPlatform fake;
    fake.library = {fakeAsset("p1"), fakeAsset("p2")};
    PhotoLibrary library(fake);
    EXPECT_TRUE(library.setFavorite({"p2", "p1"}, true).has_value());
    EXPECT_TRUE(library.setFavorite({"gone"}, false).has_value());
    EXPECT_EQ(fake.callCount("performChanges"), 2);
    EXPECT_EQ(fake.changes, (std::vector<std::string>{"setFavorite p1 true", "setFavorite p2 true"}));
}

}  // namespace
}  // namespace kelvo::kit
