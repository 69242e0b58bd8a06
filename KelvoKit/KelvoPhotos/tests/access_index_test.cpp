/*
 * Tests how the photo library reports access, indexes assets, builds records and collects album
 * members. Most tests fill a FakePhotoPlatform with assets, resources or collections, run
 * PhotoLibrary over it, and then compare the results and what the fake logged of the calls. One
 * test opens the real folder library in a scratch directory instead. The expected sizes are worked
 * out from pixel counts and durations, so a change to the estimate has to change them too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "KelvoKit/KelvoPhotos/photo_library.h"
#include "KelvoKit/KelvoPhotos/tests/fake_photo_platform.h"
#include "platform/photos/open_photo_platform.h"
#include "test-support/scratch_dir.h"

namespace kelvo::kit {
namespace {

namespace pv = platform::photo_values;
using kelvo::testing::FakePhotoPlatform;
using kelvo::testing::fakeAsset;
using kelvo::testing::fakeResource;
using Reports = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Pairs each status with a different answer to the request where it can, and checks that both pass
// through as they are.
TEST(PhotoLibraryAccess, StatusesPassUnchangedForReadWriteAccess) {
    using platform::Authorization;
    FakePhotoPlatform fake;
    const Authorization all[] = {Authorization::notDetermined, Authorization::restricted, Authorization::denied,
                                 Authorization::authorized, Authorization::limited};
    for (int i = 0; i < 5; ++i) {
        const Authorization status = all[i];
        fake.status = status;
        // Taken from the other end of the list, so a mix-up of the two calls shows: notDetermined
        // is paired with limited. Only the middle entry, denied, meets itself.
        fake.requestedStatus = all[4 - i];
        EXPECT_EQ(PhotoLibrary::authorizationStatus(fake), status);
        EXPECT_EQ(PhotoLibrary::requestAuthorization(fake), all[4 - i]);
    }
    // The fake logs the access argument with the call, so the count also proves that each of the
    // five rounds asked with the same one.
    EXPECT_EQ(fake.callCount("authorizationStatus 2"), 5);
    EXPECT_EQ(fake.callCount("requestAuthorization 2"), 5);
}

// The environment variable must be set before the platform is opened, as it decides the location.
TEST(PhotoLibraryAccess, TheOpenedLibraryIsTheFolderLibraryAtItsLocation) {
    const kelvo::testing::ScratchDir dir;
    const auto location = dir / "Process.photoslibrary";
    ::setenv("KELVO_PHOTOS_LIBRARY", location.c_str(), 1);
    const auto opened = platform::open_photo_platform();
    EXPECT_EQ(PhotoLibrary::authorizationStatus(*opened), platform::Authorization::authorized);
    // Nothing was put into the new location, so the index is empty; the database file checked next
    // shows that the library really lives there.
    EXPECT_TRUE(PhotoLibrary(*opened).indexAll([](std::int64_t, std::int64_t) {}).empty());
    EXPECT_TRUE(std::filesystem::exists(location / "database/Photos.sqlite"));
    ::unsetenv("KELVO_PHOTOS_LIBRARY");
}

// Reports carry the number done before the asset at hand, so the first is 0, the next 250, and the
// last equals the total.
TEST(PhotoLibraryIndex, ProgressComesAfterTheFirstAssetEvery250AndOnceAtTheEnd) {
    // The edges matter here: an empty library still reports once, as 0 of 0, and 500 assets end
    // with a single 500 of 500, although 500 is itself a multiple of 250.
    const std::vector<std::pair<int, Reports>> cases = {
        {0, {{0, 0}}},
        {1, {{0, 1}, {1, 1}}},
        {251, {{0, 251}, {250, 251}, {251, 251}}},
        {500, {{0, 500}, {250, 500}, {500, 500}}},
    };
    for (const auto& [count, expected] : cases) {
        FakePhotoPlatform fake;
        for (int i = 0; i < count; ++i) fake.library.push_back(fakeAsset("a" + std::to_string(i)));
        // The lock lets the callback run on another thread, while the comparison below still
        // demands the exact order.
        std::mutex mutex;
        Reports reports;
        const auto records = PhotoLibrary(fake).indexAll([&](std::int64_t done, std::int64_t total) {
            std::lock_guard lock(mutex);
            reports.emplace_back(done, total);
        });
        EXPECT_EQ(records.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(reports, expected) << count;
    }
}

// Runs both the full index and a lookup by id, because the two must fetch with the same options or
// they would disagree on which assets exist. The id "x" matches nothing, but the fetch is logged
// all the same.
TEST(PhotoLibraryIndex, FetchesOldestFirstWithoutHiddenSharedOrAudioAndOneShotPerBurst) {
    FakePhotoPlatform fake;
    (void)PhotoLibrary(fake).indexAll([](std::int64_t, std::int64_t) {});
    (void)PhotoLibrary(fake).records({"x"});
    ASSERT_EQ(fake.fetchOptions.size(), 2u);
    for (const auto& o : fake.fetchOptions) {
        EXPECT_TRUE(o.sortByCreationDateAscending);
        EXPECT_FALSE(o.includeHiddenAssets);
        EXPECT_EQ(o.includeAssetSourceTypes, 5u);
        EXPECT_EQ(o.mediaTypes, (std::vector<platform::MediaType>{platform::MediaType::image, platform::MediaType::video}));
        EXPECT_FALSE(o.includeAllBurstAssets);
    }
}

TEST(PhotoLibraryRecord, FieldsFromTheAssetAndSubtypeBits) {
    FakePhotoPlatform fake;
    struct Case {
        int mediaType;
        std::uint32_t subtypes;
        MediaKind kind;
        bool screenshot, live;
    };
    // Bit 4 marks a screenshot and bit 8 a Live Photo, independently: 12 sets both. The last case
    // shows that a media type of 5 is still recorded as a photo.
    for (const auto& c : {Case{1, 0, MediaKind::photo, false, false}, Case{1, 4, MediaKind::photo, true, false},
                          Case{1, 8, MediaKind::photo, false, true}, Case{1, 12, MediaKind::photo, true, true},
                          Case{2, 0, MediaKind::video, false, false}, Case{5, 0, MediaKind::photo, false, false}}) {
        auto asset = fakeAsset("a", static_cast<platform::MediaType>(c.mediaType));
        asset.mediaSubtypes = c.subtypes;
        const auto r = PhotoLibrary::record(asset, fake);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.isScreenshot, c.screenshot) << c.subtypes;
        EXPECT_EQ(r.isLivePhoto, c.live) << c.subtypes;
        EXPECT_FALSE(r.creationDate.has_value());
        EXPECT_FALSE(r.burstIdentifier.has_value());
    }
    auto full = fakeAsset("full");
    full.creationDate = 1'700'000'000.5;
    full.pixelWidth = 4032;
    full.pixelHeight = 3024;
    full.duration = 2.5;
    full.isFavorite = true;
    full.burstIdentifier = "B";
    const auto r = PhotoLibrary::record(full, fake);
    // No resources were given, so the size is the estimate and not exact: 4032 x 3024 is
    // 12,192,768 pixels, and a quarter byte for each makes 3,048,192.
    EXPECT_EQ(r, AssetRecord("full", MediaKind::photo, Date{1'700'000'000.5}, 4032, 3024, 2.5, 3'048'192, false, true,
                             false, false, "B"));
}

TEST(PhotoLibraryRecord, SizeIsTheSumOfNumericResourceSizesElseTheEstimate) {
    using V = platform::PhotoKeyValue;
    struct Case {
        std::vector<std::optional<V>> sizes;
        std::int64_t size;
        bool exact;
    };
    // The photo estimate of 3,048,192 for these pixels plus 2,500,000 for the Live Photo.
    const std::int64_t livePhotoEstimate = 5'548'192;
    // Integers and doubles are summed, while strings, empty values and missing sizes are skipped:
    // 100 beside the string "200" stays 100 and still counts as exact. A sum of zero or less, as
    // from 0 and 0 or from -5, falls back to the estimate.
    const std::vector<Case> cases = {
        {{V(std::int64_t{3'000'000}), V(1'500'000.0)}, 4'500'000, true},
        {{V(std::int64_t{100}), V(std::string("200")), V(), std::nullopt}, 100, true},
        {{}, livePhotoEstimate, false},
        {{std::nullopt, V(std::string("12"))}, livePhotoEstimate, false},
        {{V(std::int64_t{0}), V(std::int64_t{0})}, livePhotoEstimate, false},
        {{V(std::int64_t{-5})}, livePhotoEstimate, false},
    };
    for (const auto& c : cases) {
        FakePhotoPlatform fake;
        auto asset = fakeAsset("live");
        asset.mediaSubtypes = pv::kSubtypeLivePhoto;
        asset.pixelWidth = 4032;
        asset.pixelHeight = 3024;
        for (const auto& size : c.sizes) fake.resources["live"].push_back(fakeResource("live", pv::kResourcePhoto, size));
        const auto r = PhotoLibrary::record(asset, fake);
        EXPECT_EQ(r.fileSize, c.size);
        EXPECT_EQ(r.fileSizeIsExact, c.exact);
    }
    // A video without sizes: 1080p for 10 seconds.
    FakePhotoPlatform fake;
    auto video = fakeAsset("v", platform::MediaType::video);
    video.pixelWidth = 1920;
    video.pixelHeight = 1080;
    video.duration = 10;
    // Ten seconds at 1,500,000 bytes a second for this frame size.
    EXPECT_EQ(PhotoLibrary::record(video, fake).fileSize, 15'000'000);
}

// The order of the ids asked for has no effect on the order of the records.
TEST(PhotoLibraryRecords, EmptyAsksNothingAndResultsComeInLibraryOrder) {
    FakePhotoPlatform fake;
    fake.library = {fakeAsset("old"), fakeAsset("mid"), fakeAsset("new")};
    PhotoLibrary library(fake);
    EXPECT_TRUE(library.records({}).empty());
    // An empty request must return before it reaches the platform.
    EXPECT_TRUE(fake.calls.empty());
    // Asked for newest first, yet "old" comes back first, and the unknown "gone" is dropped
    // without an error.
    const auto records = library.records({"new", "gone", "old"});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, "old");
    EXPECT_EQ(records[1].id, "new");
}

TEST(PhotoLibraryAlbumMembers, EachAssetOnceFromRegularAlbumsOnly) {
    FakePhotoPlatform fake;
    // The key is the collection type and subtype. These albums list no edit operations and still
    // count, unlike in albums(), which leaves such albums out.
    fake.collections[{1, 2}] = {platform::PhotoCollection{"A1", "One", {}}, platform::PhotoCollection{"A2", "Two", {}}};
    fake.collections[{2, 203}] = {platform::PhotoCollection{"FAV", "Favorites", {}}};
    // "y" is in both albums and must appear once; "only-favourite" sits in a collection of another
    // type and must not appear.
    fake.members = {{"A1", {"x", "y"}}, {"A2", {"y", "z"}}, {"FAV", {"only-favourite"}}};
    const auto ids = PhotoLibrary(fake).idsInUserAlbums();
    EXPECT_EQ(ids, (std::unordered_set<std::string>{"x", "y", "z"}));
    EXPECT_EQ(fake.callCount("fetchAssetCollections 1 2"), 1);
}

}  // namespace
}  // namespace kelvo::kit
