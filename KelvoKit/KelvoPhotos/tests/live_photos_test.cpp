/*
 * Tests turning Live Photos into still photos: the library writes a photo resource to a private
 * work folder, creates a new asset from it, and then deletes the Live Photo in a second change.
 * The fixture points TMPDIR at a scratch folder, so the work folders can be counted and their
 * leftovers noticed. The fake's log shows how far each run got, which is how the tests prove that
 * a failed step prevents the later ones.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "KelvoKit/KelvoPhotos/photo_library.h"
#include "KelvoKit/KelvoPhotos/tests/fake_photo_platform.h"
#include "test-support/scratch_dir.h"

namespace kelvo::kit {
namespace {

namespace fs = std::filesystem;
namespace pv = platform::photo_values;
using kelvo::testing::FakePhotoPlatform;
using kelvo::testing::fakeAsset;
using kelvo::testing::fakeResource;

// Notes the work folder's permissions as each file is written.
struct WorkFolderFake : FakePhotoPlatform {
    void writeDataForAssetResource(const platform::PhotoResource& resource, const std::string& file, bool network,
                                   std::function<void(std::optional<platform::PhotoPlatformError>)> done) override {
        // Zeroed first, so a failed stat records mode 0 and cannot pass for the expected 0700.
        struct stat st {};
        ::stat(fs::path(file).parent_path().c_str(), &st);
        // The mode is read while the file is being written, because the work folder is gone once
        // the conversion ends. The mask keeps the permission bits and drops the file type.
        folderModes.push_back(st.st_mode & 0777);
        FakePhotoPlatform::writeDataForAssetResource(resource, file, network, std::move(done));
    }
    std::vector<unsigned> folderModes;
};

class LivePhotosTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TMPDIR", tmp.str().c_str(), 1);
        auto live = [](std::string id) {
            auto a = fakeAsset(std::move(id));
            a.mediaSubtypes = pv::kSubtypeLivePhoto;
            return a;
        };
        auto first = live("live1");
        // Date, location and favourite are set on live1 so that the test can see them carried over
        // to the new still.
        first.creationDate = 1000;
        first.location = platform::PhotoLocation{52.5, 13.4};
        first.isFavorite = true;
        fake.library = {fakeAsset("plain"), first, live("live2")};
        // live1 offers two photo resources, listed after its video, so the choice cannot rest on
        // position. live2 has just a video and therefore nothing to make a still from.
        fake.resources["live1"] = {fakeResource("live1", pv::kResourcePairedVideo, std::nullopt, "IMG.MOV"),
                                   fakeResource("live1", pv::kResourcePhoto, std::nullopt, "IMG.HEIC"),
                                   fakeResource("live1", pv::kResourceFullSizePhoto, std::nullopt, "../../x/evil.JPG")};
        fake.resources["live2"] = {fakeResource("live2", pv::kResourcePairedVideo, std::nullopt, "IMG.MOV")};
    }

    // The scratch folder goes away with the fixture, so TMPDIR must not keep pointing at it for
    // tests that run later in this process.
    void TearDown() override { ::setenv("TMPDIR", kelvo::testing::scratch_root().c_str(), 1); }

    std::size_t workFolders() const {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(tmp.path())) n += e.path().filename().string().starts_with("stills-");
        return n;
    }

    kelvo::testing::ScratchDir tmp;
    WorkFolderFake fake;
};

// Neither an ordinary photo nor an unknown id is an error; the count is 0 and not even a work
// folder remains.
TEST_F(LivePhotosTest, PlainPhotosOnlyTouchNothing) {
    auto converted = PhotoLibrary(fake).convertLivePhotosToStills({"plain", "gone"});
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(*converted, 0);
    EXPECT_EQ(fake.callCount("performChanges"), 0);
    EXPECT_TRUE(fake.writtenFiles.empty());
    EXPECT_EQ(workFolders(), 0u);
}

TEST_F(LivePhotosTest, ConvertsThoseWithAPhotoResourceAndDeletesOnlyThem) {
    auto converted = PhotoLibrary(fake).convertLivePhotosToStills({"live2", "plain", "live1"});
    ASSERT_TRUE(converted.has_value());
    // Two of the three assets are Live Photos, but live2 has no photo resource, so it is neither
    // counted nor deleted.
    EXPECT_EQ(*converted, 1);
    EXPECT_EQ(fake.changes, (std::vector<std::string>{"createAsset", "deleteAssets live1"}));
    ASSERT_EQ(fake.created.size(), 1u);
    EXPECT_EQ(fake.created[0].creationDate, 1000);
    EXPECT_EQ(fake.created[0].location, (platform::PhotoLocation{52.5, 13.4}));
    EXPECT_TRUE(fake.created[0].isFavorite);
    EXPECT_EQ(fake.callCount("writeDataForAssetResource live1 network"), 1);

    // The full-size photo is chosen; its name keeps only a plain extension and
    // stays inside the private work folder, which is gone afterwards.
    ASSERT_EQ(fake.writtenFiles.size(), 1u);
    const fs::path written(fake.writtenFiles[0]);
    EXPECT_EQ(written.extension(), ".JPG");
    EXPECT_EQ(written.parent_path().parent_path(), tmp.path());
    EXPECT_TRUE(written.parent_path().filename().string().starts_with("stills-"));
    EXPECT_EQ(fake.folderModes, std::vector<unsigned>{0700});
    EXPECT_EQ(workFolders(), 0u);
}

TEST_F(LivePhotosTest, ExtensionsOtherThanLettersAndDigitsAreDropped) {
    // A dot in a folder part ("a.b/c"), a leading dot (".jpg") and a trailing dot ("name.") give
    // no extension, and a space in it ("x.j g") discards it. "dir.d/x.png" keeps ".png", as just
    // the last part of the path counts.
    for (const auto& [name, extension] : std::vector<std::pair<std::string, std::string>>{
             {"IMG_1.heic", ".heic"}, {"a.b/c", ""}, {"x.j g", ""}, {".jpg", ""}, {"name.", ""}, {"dir.d/x.png", ".png"}}) {
        // The fake's record grows across rounds, so it is cleared to keep index 0 on this round's
        // file.
        fake.writtenFiles.clear();
        fake.resources["live1"] = {fakeResource("live1", pv::kResourcePhoto, std::nullopt, name)};
        // Converting live1 again in each round works because the fake never removes a deleted
        // asset from its library.
        ASSERT_TRUE(PhotoLibrary(fake).convertLivePhotosToStills({"live1"}).has_value());
        ASSERT_EQ(fake.writtenFiles.size(), 1u);
        EXPECT_EQ(fs::path(fake.writtenFiles[0]).extension(), extension) << name;
    }
}

TEST_F(LivePhotosTest, FailuresStopBeforeTheLibraryChanges) {
    fake.writeError = platform::PhotoPlatformError{"NSPOSIXErrorDomain", 28, "disk full"};
    EXPECT_EQ(PhotoLibrary(fake).convertLivePhotosToStills({"live1"}).error(), PhotoError(*fake.writeError));
    EXPECT_EQ(fake.callCount("performChanges"), 0);
    EXPECT_EQ(workFolders(), 0u);

    // The second half lets the write succeed and fails the creation instead. The record then ends
    // at "createAsset": the original is not deleted unless its still exists.
    fake.writeError.reset();
    fake.completionEnd = platform::PhotoChangeEnd::failed;
    fake.completionError = platform::PhotoPlatformError{"PHPhotosErrorDomain", 3300, "cannot create"};
    EXPECT_EQ(PhotoLibrary(fake).convertLivePhotosToStills({"live1"}).error(), PhotoError(*fake.completionError));
    EXPECT_EQ(fake.changes, std::vector<std::string>{"createAsset"});
}

TEST_F(LivePhotosTest, ARefusedDeletionIsCancelledAndKeepsTheStills) {
    struct RefusingDelete : WorkFolderFake {
        void performChanges(std::function<void(platform::PhotoChangeRequests&)> block,
                            platform::PhotoCompletion completion) override {
            // Read before the base logs this call: the count is 0 for the creation and 1 for the
            // deletion, so just the second change is declined.
            const bool deleting = callCount("performChanges") > 0;
            FakePhotoPlatform::performChanges(block, [&](platform::PhotoChangeEnd end, auto error) {
                if (deleting) completion(platform::PhotoChangeEnd::declined, std::nullopt);
                else completion(end, error);
            });
        }
    } refusing;
    // SetUp filled the fixture's own fake, so this separate one needs the assets and resources
    // copied over.
    refusing.library = fake.library;
    refusing.resources = fake.resources;
    EXPECT_EQ(PhotoLibrary(refusing).convertLivePhotosToStills({"live1"}).error(),
              PhotoError(PhotoLibraryError::cancelled));
    // No third request follows, so the created still stays beside the Live Photo after the
    // refusal.
    EXPECT_EQ(refusing.changes, (std::vector<std::string>{"createAsset", "deleteAssets live1"}));
}

}  // namespace
}  // namespace kelvo::kit
