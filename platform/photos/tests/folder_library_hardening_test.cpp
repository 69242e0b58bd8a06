// The folder library against crashes, a second writer, links and special
// files: no photo is lost, nothing outside the library is touched, nothing
// waits for good.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/photos/folder_library_session.h"
#include "platform/photos/folder_photo_platform.h"
#include "platform/photos/pending_moves.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

namespace fs = std::filesystem;
namespace pv = photo_values;
using kelvo::testing::read_file;
using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

class HardenedLibrary : public ::testing::Test {
protected:
    fs::path lib() const { return dir / "Lib.photoslibrary"; }

    std::expected<std::unique_ptr<FolderPhotoPlatform>, PhotoPlatformError> open() {
        return FolderPhotoPlatform::open(lib().string(), [](const std::string&) { return true; });
    }

    // Photos, each with its own file holding its number.
    std::vector<std::string> addPhotos(FolderPhotoPlatform& library, int count) {
        std::vector<FolderAssetSpec> specs;
        for (int i = 0; i < count; ++i) {
            write_file(dir / ("in/" + std::to_string(i) + ".jpg"), std::to_string(i));
            FolderAssetSpec spec;
            spec.creationDate = 1000 + i;
            spec.resources.push_back(FolderResourceSpec{pv::kResourcePhoto, "IMG.JPG",
                                                        (dir / ("in/" + std::to_string(i) + ".jpg")).string(), false, 0});
            specs.push_back(std::move(spec));
        }
        auto ids = library.addAssets(specs);
        EXPECT_TRUE(ids.has_value());
        return ids.value_or(std::vector<std::string>{});
    }

    // Every row's file is where the row says.
    void expectEveryFileWhereItsRowSays(FolderPhotoPlatform& library, const std::vector<std::string>& ids) {
        for (const auto& id : ids) {
            PhotoAsset asset;
            asset.localIdentifier = id;
            for (const auto& r : library.assetResources(asset)) EXPECT_TRUE(r.fileSize.has_value()) << r.location;
        }
    }

    ScratchDir dir;
};

// --- crash ---

// The record and the moves of a delete that never committed: the next open
// puts the files back where the rows still say they are.
TEST_F(HardenedLibrary, TheMovesOfAChangeThatNeverCommittedArePutBackOnOpen) {
    std::vector<std::string> ids;
    std::vector<std::string> paths;
    {
        auto library = open();
        ASSERT_TRUE(library);
        ids = addPhotos(**library, 3);
        PhotoAsset asset;
        for (const auto& id : ids) {
            asset.localIdentifier = id;
            paths.push_back((*library)->assetResources(asset).at(0).location);
        }
    }
    {
        auto root = LibraryRoot::open(lib().string());
        auto db = SqliteDatabase::open((lib() / "database/Photos.sqlite").string());
        ASSERT_TRUE(root && db);
        std::vector<PlannedMove> moves;
        for (int i = 0; i < 2; ++i) moves.push_back({paths[i], "Recently Deleted/" + std::to_string(i) + ".jpg"});
        ASSERT_TRUE(record_pending_moves(*db, moves));
        ASSERT_EQ(root->move(moves[0].from, moves[0].to), 0);  // the crash came before the second
    }
    auto library = open();
    ASSERT_TRUE(library);
    expectEveryFileWhereItsRowSays(**library, ids);
    EXPECT_EQ(read_file(lib() / paths[0]), "0");
    EXPECT_TRUE(fs::is_empty(lib() / "Recently Deleted"));
    auto again = (*library)->deleteAssets(ids);
    ASSERT_TRUE(again && *again);
    EXPECT_EQ((*again)->size(), 3u);
    EXPECT_EQ((*library)->recover(ids).value_or(0), 3);
    expectEveryFileWhereItsRowSays(**library, ids);
}

// A deleted photo whose file is back in place already (an earlier recover
// moved it, then stopped) is recovered by completing its rows.
TEST_F(HardenedLibrary, RecoverCompletesAPhotoWhoseFileIsAlreadyBack) {
    auto library = open();
    ASSERT_TRUE(library);
    const auto ids = addPhotos(**library, 2);
    ASSERT_TRUE((*library)->deleteAssets(ids).value_or(std::nullopt));
    PhotoAsset asset;
    asset.localIdentifier = ids[0];
    const auto trashed = (*library)->assetResources(asset).at(0).location;
    // Put the first file back by hand, as a recover killed after its move would.
    auto root = LibraryRoot::open(lib().string());
    ASSERT_TRUE(root);
    std::string from;
    {
        auto db = SqliteDatabase::open((lib() / "database/Photos.sqlite").string());
        auto row = db->prepare("SELECT trashed_from FROM resources WHERE asset_id = ?");
        const std::vector<SqliteValue> key{ids[0]};
        ASSERT_TRUE(row && row->bind(key));
        ASSERT_TRUE(row->step().value_or(false));
        from = row->text(0);
    }
    ASSERT_EQ(root->move(trashed, from), 0);
    EXPECT_EQ((*library)->recover(ids).value_or(0), 2);
    expectEveryFileWhereItsRowSays(**library, ids);
    EXPECT_TRUE(fs::is_empty(lib() / "Recently Deleted"));
}

// --- concurrency ---

// Two openings of the library delete overlapping selections at once: each
// answers only what it moved, and together that is every photo, once.
TEST_F(HardenedLibrary, TwoDeletesAtOnceEachAnswerOnlyWhatTheyMoved) {
    auto first = open();
    ASSERT_TRUE(first);
    const auto ids = addPhotos(**first, 60);
    auto second = open();
    ASSERT_TRUE(second);
    const std::vector<std::string> a(ids.begin(), ids.begin() + 40), b(ids.begin() + 20, ids.end());
    std::expected<std::optional<std::vector<std::string>>, PhotoPlatformError> movedA, movedB;
    std::thread other([&] { movedB = (*second)->deleteAssets(b); });
    movedA = (*first)->deleteAssets(a);
    other.join();
    ASSERT_TRUE(movedA && *movedA && movedB && *movedB);
    std::vector<std::string> all = **movedA;
    all.insert(all.end(), (*movedB)->begin(), (*movedB)->end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a photo counted twice";
    EXPECT_EQ(all.size(), ids.size());
    std::size_t trashedFiles = 0;
    for (const auto& e : fs::directory_iterator(lib() / "Recently Deleted")) trashedFiles += e.is_regular_file();
    EXPECT_EQ(trashedFiles, ids.size());
}

// --- links and special files ---

TEST_F(HardenedLibrary, ADatabaseLinkedOutsideIsRefusedAndLeftAlone) {
    write_file(dir / "outside/Other.sqlite", "");
    {
        auto other = SqliteDatabase::open((dir / "outside/Other.sqlite").string());
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->execute("CREATE TABLE mine (x)"));
    }
    const std::string before = read_file(dir / "outside/Other.sqlite");
    fs::create_directories(lib() / "database");
    fs::create_symlink(dir / "outside/Other.sqlite", lib() / "database/Photos.sqlite");
    auto library = open();
    ASSERT_FALSE(library);
    EXPECT_NE(library.error().message.find("database/Photos.sqlite is a link or a special file"), std::string::npos)
        << library.error().message;
    EXPECT_EQ(read_file(dir / "outside/Other.sqlite"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "outside"), fs::directory_iterator()), 1);
}

TEST_F(HardenedLibrary, ADatabaseFolderLinkedOutsideIsRefusedAndLeftEmpty) {
    fs::create_directories(dir / "outside");
    fs::create_directories(lib());
    fs::create_directory_symlink(dir / "outside", lib() / "database");
    auto library = open();
    ASSERT_FALSE(library);
    EXPECT_NE(library.error().message.find("/database is a link"), std::string::npos) << library.error().message;
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
}

// A FIFO named like a photo is not opened for good: opening it would wait
// for a writer while holding the library's lock.
TEST_F(HardenedLibrary, AFifoOrFolderNamedLikeAPhotoIsNotReadAndHoldsNothing) {
    auto library = open();
    ASSERT_TRUE(library);
    const auto ids = addPhotos(**library, 2);
    PhotoAsset asset;
    asset.localIdentifier = ids[0];
    const auto path = (*library)->assetResources(asset).at(0).location;
    fs::remove(lib() / path);
    ASSERT_EQ(::mkfifo((lib() / path).c_str(), 0644), 0);
    asset.localIdentifier = ids[1];
    const auto folderPath = (*library)->assetResources(asset).at(0).location;
    fs::remove(lib() / folderPath);
    fs::create_directory(lib() / folderPath);

    ::alarm(20);  // a hang ends the test run instead of holding it
    auto root = LibraryRoot::open(lib().string());
    ASSERT_TRUE(root);
    EXPECT_LT(root->openForReading(path), 0);
    EXPECT_LT(root->openForReading(folderPath), 0);
    for (const auto& id : ids) {
        asset.localIdentifier = id;
        std::optional<PhotoImage> image = PhotoImage{};
        (*library)->requestImage(asset, PhotoImageRequest{64, 64, PhotoContentMode::aspectFit, false},
                                 [&](std::optional<PhotoImage> got) { image = std::move(got); });
        EXPECT_FALSE(image.has_value());
    }
    ::alarm(0);
}

}  // namespace
}  // namespace kelvo::platform
