/*
 * Checks how PhotoLibrary deletes assets and albums, and how the end of a platform change becomes
 * a result. The library looks up what it was asked to delete, makes its request inside a change
 * block and turns the completion into success or a PhotoError. The fake runs the block and the
 * completion before performChanges returns, so each test can read the outcome and the recorded
 * requests straight away.
 */
#include <gtest/gtest.h>

#include "KelvoKit/KelvoPhotos/photo_library.h"
#include "KelvoKit/KelvoPhotos/tests/fake_photo_platform.h"

namespace kelvo::kit {
namespace {

using kelvo::testing::FakePhotoPlatform;
using kelvo::testing::fakeAsset;
using platform::PhotoChangeEnd;
using platform::PhotoPlatformError;

// An empty list and a list of unknown ids both succeed without opening a change block, so asking
// again for something already deleted is no error.
TEST(PhotoLibraryDelete, NothingToDeleteMeansNoChangeAndNoError) {
    FakePhotoPlatform fake;
    fake.library = {fakeAsset("a")};
    PhotoLibrary library(fake);
    EXPECT_TRUE(library.deleteAssets({}).has_value());
    EXPECT_TRUE(library.deleteAssets({"gone", "also-gone"}).has_value());
    EXPECT_EQ(fake.callCount("performChanges"), 0);
}

TEST(PhotoLibraryDelete, DeletesWhatTheLibraryHolds) {
    FakePhotoPlatform fake;
    fake.library = {fakeAsset("a"), fakeAsset("b")};
    // The fake finds assets by walking its library, so the request lists "a,b" although "b" was
    // asked for first; the unknown "gone" drops out without failing the rest.
    EXPECT_TRUE(PhotoLibrary(fake).deleteAssets({"b", "gone", "a"}).has_value());
    EXPECT_EQ(fake.changes, std::vector<std::string>{"deleteAssets a,b"});
}

// One row of a table: the scripted end and error of a change, and the error the caller must get
// for them.
struct Completion {
    PhotoChangeEnd end;
    std::optional<PhotoPlatformError> error;
    PhotoError expected;
};

// A decline is its own ending, whatever a failure's error says.
TEST(PhotoLibraryDelete, DeclinesBecomeCancelledOtherErrorsPassUnchanged) {
    // Three domains share code 3072, so the rows show that neither the code nor the domain turns a
    // failure into cancelled; the end value alone decides.
    const PhotoPlatformError photos3072{"PHPhotosErrorDomain", 3072, "declined"};
    const PhotoPlatformError cocoa3072{"NSCocoaErrorDomain", 3072, "declined"};
    const PhotoPlatformError other3072{"SomeDomain", 3072, "other"};
    const PhotoPlatformError photosOther{"PHPhotosErrorDomain", 3164, "network"};
    const PhotoError cancelled = PhotoLibraryError::cancelled;

    const std::vector<Completion> assetCases = {
        {PhotoChangeEnd::declined, std::nullopt, cancelled},
        {PhotoChangeEnd::failed, photos3072, photos3072},
        {PhotoChangeEnd::failed, cocoa3072, cocoa3072},
        {PhotoChangeEnd::failed, other3072, other3072},
        {PhotoChangeEnd::failed, photosOther, photosOther},
        {PhotoChangeEnd::failed, std::nullopt, kFailureWithoutError},
    };
    for (const auto& c : assetCases) {
        FakePhotoPlatform fake;
        fake.library = {fakeAsset("a")};
        fake.completionEnd = c.end;
        fake.completionError = c.error;
        auto result = PhotoLibrary(fake).deleteAssets({"a"});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.expected) << (c.error ? c.error->domain : "none");
    }

    const std::vector<Completion> albumCases = {
        {PhotoChangeEnd::declined, std::nullopt, cancelled},
        {PhotoChangeEnd::failed, cocoa3072, cocoa3072},
        {PhotoChangeEnd::failed, std::nullopt, kFailureWithoutError},
    };
    for (const auto& c : albumCases) {
        FakePhotoPlatform fake;
        // The fake's lookup by id searches the collections of all kinds, so the key pair does not
        // matter to it.
        fake.collections[{1, 2}] = {platform::PhotoCollection{"album", "Trip", {3}}};
        fake.completionEnd = c.end;
        fake.completionError = c.error;
        auto result = PhotoLibrary(fake).deleteAlbum("album");
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.expected) << (c.error ? c.error->domain : "none");
        // The block has already run when the completion reports its end, so the request is on
        // record even for a declined or failed deletion.
        EXPECT_EQ(fake.changes, std::vector<std::string>{"deleteAssetCollections album"});
    }
}

TEST(PhotoLibraryDelete, ACompletionThatCallsBackTwiceResumesOnce) {
    struct TwiceFake : FakePhotoPlatform {
        void performChanges(std::function<void(platform::PhotoChangeRequests&)> block,
                            platform::PhotoCompletion completion) override {
            // The base gets copies, which leaves completion callable for the second, late answer.
            FakePhotoPlatform::performChanges(block, completion);
            // The first answer was done without an error; if this one counted, the deletion would
            // be reported as failed.
            completion(PhotoChangeEnd::failed, PhotoPlatformError{"late", 1, "late"});
        }
    } fake;
    fake.library = {fakeAsset("a")};
    EXPECT_TRUE(PhotoLibrary(fake).deleteAssets({"a"}).has_value());
}

}  // namespace
}  // namespace kelvo::kit
