/*
 * Runs FolderPhotoPlatform against a library folder in a scratch directory, with real files and a
 * real SQLite database. A test describes assets with photo(), imports them with add(), alters them
 * through change() or the library itself, and then compares fetched ids, file counts on disk and
 * change tokens. The answer to questions, the clock, the questions asked and the end of the last
 * change are fixture members, which the callbacks read or write while the library is working.
 * sql() changes the database from outside to reach states that the tests do not set up through the
 * library.
 */
#include "platform/photos/folder_photo_platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/photos/change_token_codec.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

namespace fs = std::filesystem;
namespace pv = photo_values;
using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

// The fetch the photo gateway makes for its index.
PhotoFetchOptions indexOptions() {
    PhotoFetchOptions o;
    o.sortByCreationDateAscending = true;
    // The sources are bits of one mask: an asset whose source is neither of these, such as
    // kSourceCloudShared, is left out of the fetch.
    o.includeAssetSourceTypes = pv::kSourceUserLibrary | pv::kSourceITunesSynced;
    o.mediaTypes = {MediaType::image, MediaType::video};
    return o;
}

// Keeps the order of the fetch, so comparing the result with a list checks the sorting as well as
// the membership.
std::vector<std::string> idsOf(const std::vector<PhotoAsset>& assets) {
    std::vector<std::string> ids;
    for (const auto& a : assets) ids.push_back(a.localIdentifier);
    return ids;
}

// GoogleTest builds a new fixture for each test, so no library, clock value or recorded question
// carries over to the next one.
class FolderPhotoPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the length matters here: sizes are checked against these 1000 bytes, and the
        // content is no decodable picture. photo() therefore states the pixel size itself.
        write_file(dir / "in/photo.jpg", std::string(1000, 'p'));
        write_file(dir / "in/clip.mov", std::string(300, 'v'));
        library = open();
    }

    // May be called again for the same folder, either beside the open library or after it was
    // reset. A failure is recorded as a test failure and gives a null pointer.
    std::unique_ptr<FolderPhotoPlatform> open() {
        // Both callbacks capture the fixture, not the present values, so a test can set allow or
        // clock after the library is open and the next call sees the change.
        auto opened = FolderPhotoPlatform::open(
            (dir / "Lib.photoslibrary").string(),
            [this](const std::string& q) {
                // Recorded before the answer is given, so a refused question is counted too.
                questions.push_back(q);
                return allow;
            },
            [this] { return clock; });
        EXPECT_TRUE(opened.has_value());
        return opened ? std::move(*opened) : nullptr;
    }

    // Gives a plain dated photo with one resource. Tests then turn it into a special case by
    // setting one thing, such as cloudOnly or sparseSize on resources[0], or by resetting its
    // sourceFile.
    FolderAssetSpec photo(double created, std::string file = "in/photo.jpg") {
        FolderAssetSpec spec;
        spec.creationDate = created;
        spec.pixelWidth = 40;
        spec.pixelHeight = 30;
        spec.resources.push_back(FolderResourceSpec{pv::kResourcePhoto, "IMG.JPG", (dir / file).string(), false, 0});
        return spec;
    }

    // The ids come back in the order of the specs, which is what lets tests name an asset as
    // ids[i]. If the import fails, the failure is recorded and the list is empty.
    std::vector<std::string> add(std::vector<FolderAssetSpec> specs) {
        auto ids = library->addAssets(specs);
        EXPECT_TRUE(ids.has_value()) << (ids ? "" : ids.error().message);
        return ids.value_or(std::vector<std::string>{});
    }

    // Whether the change was done, and its error; how it ended is kept in `ended`.
    std::pair<bool, std::optional<PhotoPlatformError>> change(std::function<void(PhotoChangeRequests&)> block) {
        std::pair<bool, std::optional<PhotoPlatformError>> outcome;
        // The callback writes to a local captured by reference, so this helper depends on
        // performChanges calling it before it returns.
        library->performChanges(std::move(block), [&](PhotoChangeEnd end, std::optional<PhotoPlatformError> error) {
            ended = end;
            // A refusal and a failure both give false here; only `ended` tells them apart.
            outcome = {end == PhotoChangeEnd::done, std::move(error)};
        });
        return outcome;
    }

    // Uses a connection of its own while the library stays open. The ASSERT leaves only this
    // helper, not the test that called it.
    void sql(const std::string& statement) {
        auto db = SqliteDatabase::open((dir / "Lib.photoslibrary/database/Photos.sqlite").string());
        ASSERT_TRUE(db);
        EXPECT_TRUE(db->execute(statement)) << statement;
    }

    // Counts at any depth. is_regular_file() follows links, so the second test is what counts a
    // link whose target is gone; a link to a regular file still adds just 1.
    std::size_t filesIn(const char* folder) {
        std::size_t n = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir / "Lib.photoslibrary" / folder))
            n += e.is_regular_file() || e.is_symlink();
        return n;
    }

    // Declared first and so destroyed last, after the library and the members its callbacks use.
    ScratchDir dir;
    // Starts as failed so that a change whose callback never ran cannot pass for one that was done
    // or declined.
    PhotoChangeEnd ended = PhotoChangeEnd::failed;
    bool allow = true;
    double clock = system_library_time();
    std::vector<std::string> questions;
    // Declared last and so destroyed first, while the members that its callbacks refer to still
    // exist.
    std::unique_ptr<FolderPhotoPlatform> library;
};

// The variable is set after the library was opened, so it has to be read at each call. It belongs
// to the whole process, which is why it is unset at the end: otherwise later tests would run with
// it.
TEST_F(FolderPhotoPlatformTest, AccessIsGrantedUnlessTheEnvironmentForcesAStatus) {
    EXPECT_EQ(library->authorizationStatus(AccessLevel::readWrite), Authorization::authorized);
    for (int forced = 0; forced <= 4; ++forced) {
        ::setenv("KELVO_PHOTOS_ACCESS", std::to_string(forced).c_str(), 1);
        // -1 is outside the forced range 0 to 4, so a callback that did not run before
        // requestAuthorization returned fails the comparison.
        int requested = -1;
        library->requestAuthorization(AccessLevel::readWrite,
                                      [&](Authorization status) { requested = std::to_underlying(status); });
        EXPECT_EQ(std::to_underlying(library->authorizationStatus(AccessLevel::readWrite)), forced);
        EXPECT_EQ(requested, forced);
    }
    ::setenv("KELVO_PHOTOS_ACCESS", "9", 1);
    // A number outside 0 to 4 forces nothing, and the status is again the one found without the
    // variable.
    EXPECT_EQ(library->authorizationStatus(AccessLevel::readWrite), Authorization::authorized);
    ::unsetenv("KELVO_PHOTOS_ACCESS");
}

// Apart from the plain photo, the video, the burst pick and the undated photo, each asset breaks
// one rule of the index fetch: hidden, cloud shared, audio, or a burst member that is not the
// pick.
TEST_F(FolderPhotoPlatformTest, IndexFetchLeavesOutWhatThePlatformLeavesOut) {
    auto oldest = photo(100);
    auto video = photo(300, "in/clip.mov");
    video.mediaType = MediaType::video;
    auto hidden = photo(150);
    hidden.isHidden = true;
    auto shared = photo(160);
    shared.sourceType = pv::kSourceCloudShared;
    auto audio = photo(170);
    audio.mediaType = MediaType::audio;
    auto pick = photo(180);
    pick.burstIdentifier = "B1";
    auto other = photo(181);
    other.burstIdentifier = "B1";
    other.isBurstPick = false;
    auto undated = photo(0);
    undated.creationDate.reset();
    // The video, the newest dated asset, is added first, so the order of insertion cannot pass for
    // the order of creation.
    const auto ids = add({video, oldest, hidden, shared, audio, pick, other, undated});

    // Undated comes first, then 100, 180 and 300, which are ids 7, 1, 5 and 0. Of the two photos
    // in burst B1 only the pick remains.
    EXPECT_EQ(idsOf(library->fetchAssets(indexOptions())),
              (std::vector<std::string>{ids[7], ids[1], ids[5], ids[0]}));
    auto everything = indexOptions();
    everything.includeHiddenAssets = true;
    everything.includeAllBurstAssets = true;
    // A mask of 0 means no filter by source, not a filter that nothing passes; the empty
    // mediaTypes below works in the same way, so all 8 assets are returned.
    everything.includeAssetSourceTypes = 0;
    everything.mediaTypes.clear();
    EXPECT_EQ(library->fetchAssets(everything).size(), 8u);
    // By id: in creation order, unknown ids dropped.
    EXPECT_EQ(idsOf(library->fetchAssetsWithLocalIdentifiers({ids[0], "nope", ids[1], "\"quoted\""}, indexOptions())),
              (std::vector<std::string>{ids[1], ids[0]}));
    EXPECT_TRUE(ids[0].ends_with("/L0/001"));
}

TEST_F(FolderPhotoPlatformTest, ResourceSizesComeFromLstatAndOnlyFromInsideTheLibrary) {
    auto present = photo(1);
    auto cloud = photo(2);
    cloud.resources[0].cloudOnly = true;
    auto missing = photo(3);
    // Without a source file the asset is still imported and keeps its resource, but that resource
    // has no size.
    missing.resources[0].sourceFile.reset();
    auto escaping = photo(4);
    auto sparse = photo(5);
    // The size reported is this one, not the 1000 bytes of the source file.
    sparse.resources[0].sparseSize = 200'000'000;
    const auto ids = add({present, cloud, missing, escaping, sparse});
    write_file(dir / "elsewhere.jpg", std::string(5000, 'x'));
    // The path leads out of the library to a file that does exist and holds 5000 bytes, so a
    // missing size shows that the path was refused and not that nothing was found there.
    sql("UPDATE resources SET path = '../elsewhere.jpg' WHERE asset_id = '" + ids[3] + "'");

    auto sizeOf = [&](std::size_t i) {
        auto resources = library->assetResources(library->fetchAssetsWithLocalIdentifiers({ids[i]}, std::nullopt)[0]);
        EXPECT_EQ(resources.size(), 1u);
        return resources.empty() ? std::optional<PhotoKeyValue>() : resources[0].fileSize;
    };
    EXPECT_EQ(sizeOf(0), PhotoKeyValue(std::int64_t{1000}));
    EXPECT_EQ(sizeOf(1), PhotoKeyValue(std::int64_t{1000}));
    EXPECT_FALSE(sizeOf(2).has_value());
    EXPECT_FALSE(sizeOf(3).has_value());
    EXPECT_EQ(sizeOf(4), PhotoKeyValue(std::int64_t{200'000'000}));
    // Only the cloudOnly photo is stored under "cloud"; its size of 1000 was still known above.
    EXPECT_EQ(filesIn("cloud"), 1u);
}

// Indexing asks for resources in fetch order, which the library reads ahead
// of the caller; what it answers must be what a look-up of its own answers,
// across read-ahead windows, out of order and after a change.
TEST_F(FolderPhotoPlatformTest, ResourcesReadAheadAnswerAsLookUpsDo) {
    std::vector<FolderAssetSpec> specs;
    // Dates run from 1000 down to 701, so the asset added last is the first one fetched.
    for (int i = 0; i < 300; ++i) specs.push_back(photo(1000 - i));  // fetched in the reverse of rowid order
    add(specs);
    const auto assets = library->fetchAssets(indexOptions());
    ASSERT_EQ(assets.size(), 300u);
    // A second library on the same folder. It never makes a fetch, so it has no fetch order to
    // read ahead along and answers each request by a look-up.
    auto reference = open();
    auto same = [&](const PhotoAsset& asset) {
        const auto got = library->assetResources(asset);
        const auto expected = reference->assetResources(asset);
        // Checked before the fields are compared, because got[0] and expected[0] need an element
        // to exist.
        if (got.size() != 1 || expected.size() != 1) return ::testing::AssertionFailure() << "no single resource";
        if (got[0].location != expected[0].location || got[0].fileSize != expected[0].fileSize ||
            got[0].originalFilename != expected[0].originalFilename || got[0].type != expected[0].type)
            return ::testing::AssertionFailure() << got[0].location << " != " << expected[0].location;
        return ::testing::AssertionSuccess();
    };
    for (std::size_t i = 0; i < 10; ++i) EXPECT_TRUE(same(assets[i])) << i;
    EXPECT_TRUE(same(assets[290]));  // out of order
    // Asset 10 is the next one in fetch order after the ten already read, so its resources may
    // have been read ahead when the deletion moves its file.
    auto [ok, error] = change([&](PhotoChangeRequests& r) { r.deleteAssets({assets[10].localIdentifier}); });
    ASSERT_TRUE(ok) << (error ? error->message : "");
    // Asks with the asset value fetched before the deletion. An answer kept from before the change
    // would still name the old location.
    const auto moved = library->assetResources(assets[10]);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(moved[0].location.starts_with("Recently Deleted/")) << moved[0].location;
    // Carries on to the end in fetch order, which also asks for asset 290 a second time.
    for (std::size_t i = 11; i < assets.size(); ++i) EXPECT_TRUE(same(assets[i])) << i;
}

TEST_F(FolderPhotoPlatformTest, DeletionAsksAndRefusalMovesNothing) {
    const auto ids = add({photo(1), photo(2)});
    // Read when the question is asked, so it takes effect on the library that is already open.
    allow = false;
    auto [ok, error] = change([&](PhotoChangeRequests& r) { r.deleteAssets({ids[0]}); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(ended, PhotoChangeEnd::declined);
    // A refusal is an answer, not an error: the end is declined and no error is given, whereas a
    // failed move reports one.
    EXPECT_FALSE(error.has_value());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(filesIn("originals"), 2u);
    EXPECT_EQ(library->fetchAssets(indexOptions()).size(), 2u);
}

TEST_F(FolderPhotoPlatformTest, DeletedAssetsGoToRecentlyDeletedAndComeBackOnRecover) {
    const auto ids = add({photo(1), photo(2), photo(3)});
    // Taken after the import, so only the deletion lies between this token and the present.
    const auto before = library->currentChangeToken();
    auto [ok, error] = change([&](PhotoChangeRequests& r) { r.deleteAssets({ids[0], ids[2]}); });
    ASSERT_TRUE(ok) << (error ? error->message : "");
    EXPECT_EQ(filesIn("Recently Deleted"), 2u);
    EXPECT_EQ(filesIn("originals"), 1u);
    EXPECT_EQ(idsOf(library->fetchAssets(indexOptions())), std::vector<std::string>{ids[1]});

    auto since = library->fetchPersistentChangesSinceToken(before);
    ASSERT_TRUE(since.has_value());
    // One performChanges call makes one change, here listing both deleted ids.
    ASSERT_EQ(since->size(), 1u);
    EXPECT_EQ(since->front().detailsByObjectType.at(pv::kObjectTypeAsset).deletedLocalIdentifiers.size(), 2u);

    auto recovered = library->recover({ids[0], ids[2], ids[1]});
    ASSERT_TRUE(recovered.has_value());
    // ids[1] was never deleted, so it is passed over without an error and is not counted: 2, not
    // 3.
    EXPECT_EQ(*recovered, 2);
    EXPECT_EQ(filesIn("Recently Deleted"), 0u);
    EXPECT_EQ(library->fetchAssets(indexOptions()).size(), 3u);
    auto resources = library->assetResources(library->fetchAssetsWithLocalIdentifiers({ids[0]}, std::nullopt)[0]);
    EXPECT_EQ(resources[0].fileSize, PhotoKeyValue(std::int64_t{1000}));
}

TEST_F(FolderPhotoPlatformTest, AFailedMovePutsBackTheMovesMadeAndMarksNothing) {
    const auto ids = add({photo(1), photo(2)});
    // A damaged database names a folder that cannot move into itself.
    sql("UPDATE resources SET path = 'Recently Deleted' WHERE asset_id = '" + ids[1] + "'");
    // The folder named for ids[1] cannot be moved, so the whole change fails. If ids[0] has moved
    // by then, its file must go back.
    auto [ok, error] = change([&](PhotoChangeRequests& r) { r.deleteAssets({ids[0], ids[1]}); });
    EXPECT_FALSE(ok);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain, kPosixErrorDomain);
    // The statement above changed only the stored path, so both photos should lie in originals, as
    // before the change.
    EXPECT_EQ(filesIn("originals"), 2u);
    EXPECT_EQ(filesIn("Recently Deleted"), 0u);
    EXPECT_EQ(library->fetchAssetsWithLocalIdentifiers(ids, std::nullopt).size(), 2u);
}

TEST_F(FolderPhotoPlatformTest, PurgeHandsOverTheFilesOfDueDeletionsAndForgetsThoseThatLeft) {
    const auto ids = add({photo(1), photo(2), photo(3)});
    // The clock sets the time of each deletion. With a purge limit of 2000, the two photos deleted
    // at 1000 are due and the one deleted at 5000 is not.
    clock = 1000;
    ASSERT_TRUE(change([&](PhotoChangeRequests& r) { r.deleteAssets({ids[0], ids[1]}); }).first);
    clock = 5000;
    ASSERT_TRUE(change([&](PhotoChangeRequests& r) { r.deleteAssets({ids[2]}); }).first);
    fs::create_directories(dir / "out");

    // A mover that cannot record what it will move stops the purge before any file moves.
    const ExpiredFileMover unrecorded{
        .planned = [](const std::vector<ExpiredFile>&) -> std::expected<void, std::string> {
            return std::unexpected("no record");
        },
        .move = [](int, const std::string&, const ExpiredFile&) -> std::expected<void, std::string> {
            ADD_FAILURE() << "moved without a record";
            return {};
        }};
    EXPECT_FALSE(library->purgeDeletedBy(2000, unrecorded).has_value());
    EXPECT_EQ(filesIn("Recently Deleted"), 3u);

    std::vector<std::string> planned;
    const ExpiredFileMover mover{
        .planned = [&](const std::vector<ExpiredFile>& files) -> std::expected<void, std::string> {
            // `planned` receives the whole list before a file moves, so it also names the file
            // that is refused afterwards.
            for (const auto& f : files) planned.push_back(f.assetID);
            return {};
        },
        .move = [&](int folder, const std::string& name, const ExpiredFile& file) -> std::expected<void, std::string> {
            // Refusing the first file checks that the purge goes on to the second one.
            if (file.assetID == ids[0]) return std::unexpected("refused");
            EXPECT_EQ(file.bytes, 1000);
            // The name is relative to the open folder passed as a descriptor. The mover does the
            // moving itself, and its success result tells the library that the file has left.
            if (::renameat(folder, name.c_str(), AT_FDCWD, (dir / "out" / name).c_str()) != 0)
                return std::unexpected("rename failed");
            return {};
        }};
    auto outcome = library->purgeDeletedBy(2000, mover);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    // ids[2] is missing because its deletion is later than the limit.
    EXPECT_EQ(planned, (std::vector<std::string>{ids[0], ids[1]}));
    EXPECT_EQ(outcome->purged, std::vector<std::string>{ids[1]});
    ASSERT_EQ(outcome->stayed.size(), 1u);
    EXPECT_EQ(outcome->stayed[0].first.assetID, ids[0]);
    // The mover's own error text is handed back beside the file that stayed.
    EXPECT_EQ(outcome->stayed[0].second, "refused");
    // Of three files one has left; the refused one and the recent one remain.
    EXPECT_EQ(filesIn("Recently Deleted"), 2u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
    // The purged photo is gone for good; the refused one and the recent one come back.
    auto recovered = library->recover({ids[0], ids[1], ids[2]});
    ASSERT_TRUE(recovered.has_value());
    EXPECT_EQ(*recovered, 2);
    EXPECT_EQ(library->fetchAssets(indexOptions()).size(), 2u);
}

TEST_F(FolderPhotoPlatformTest, ChangeTokensOfAnotherLibraryOrOutsideTheLogFail) {
    const auto start = library->currentChangeToken();
    add({photo(1)});
    const auto after = library->currentChangeToken();
    // One addAssets call moves the sequence on by 1.
    EXPECT_EQ(after.sequence, start.sequence + 1);
    // A token at the end of the log is valid and gives an empty list, not an error.
    EXPECT_TRUE(library->fetchPersistentChangesSinceToken(after).value().empty());

    auto foreign = after;
    // Flipping every bit of one byte is certain to give a different library value while the
    // sequence stays valid.
    foreign.library[0] ^= 0xFF;
    EXPECT_FALSE(library->fetchPersistentChangesSinceToken(foreign).has_value());
    auto future = after;
    future.sequence += 5;
    EXPECT_FALSE(library->fetchPersistentChangesSinceToken(future).has_value());
    // Raises the start of the log past the first token. The changes after that token can no longer
    // be listed in full, so the call fails instead of returning a part.
    sql("INSERT INTO library (key, value) VALUES ('log_floor', 1)");
    EXPECT_FALSE(library->fetchPersistentChangesSinceToken(start).has_value());

    // The same library opened again keeps its UUID.
    library.reset();
    library = open();
    // No change was logged since `after` was taken, so the reopened library must give the same
    // token, sequence included.
    EXPECT_EQ(library->currentChangeToken(), after);
}

TEST_F(FolderPhotoPlatformTest, AlbumsFavouritesAndTheirChanges) {
    const auto ids = add({photo(1), photo(2)});
    auto shared = library->addAlbum("Shared", pv::kCollectionSubtypeCloudShared, false, {ids[0]});
    ASSERT_TRUE(shared.has_value());
    auto named = library->albumNamed("Trip");
    ASSERT_TRUE(named.has_value());
    // Asking for the same name again returns the album already made and does not add a second one.
    EXPECT_EQ(library->albumNamed("Trip"), named);

    const auto albums = library->fetchAssetCollections(pv::kCollectionTypeAlbum, pv::kCollectionSubtypeRegular);
    // The shared album has another subtype and is not listed, which leaves "Trip" alone.
    ASSERT_EQ(albums.size(), 1u);
    auto [ok, error] = change([&](PhotoChangeRequests& r) {
        ASSERT_TRUE(r.changeRequestForAssetCollection(albums[0]));
        // Added newest first, and read back in that order below: an album keeps the order of
        // adding, not of creation.
        r.addAssets(albums[0], {ids[1], ids[0]});
        r.setFavorite(ids[1], true);
        // An unknown id is skipped and does not make the change fail.
        r.setFavorite("gone", true);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(idsOf(library->fetchAssetsInAssetCollection(albums[0])), (std::vector<std::string>{ids[1], ids[0]}));
    EXPECT_TRUE(library->fetchAssetsWithLocalIdentifiers({ids[1]}, std::nullopt)[0].isFavorite);

    // Adding to an album and marking a favourite ask nothing; deleting the album asks once and
    // leaves both photos in the library.
    EXPECT_TRUE(questions.empty());
    auto [deleted, refusal] = change([&](PhotoChangeRequests& r) { r.deleteAssetCollections(albums); });
    ASSERT_TRUE(deleted);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(library->fetchAssetCollections(pv::kCollectionTypeAlbum, pv::kCollectionSubtypeRegular).empty());
    EXPECT_EQ(library->fetchAssets(indexOptions()).size(), 2u);
}

TEST_F(FolderPhotoPlatformTest, ReadersAndWritersOnSeveralThreads) {
    std::vector<std::thread> readers;
    // Set by four threads, hence atomic. It only ever goes from false to true, so no reader can
    // hide what another one found.
    std::atomic<bool> failed{false};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int round = 0; round < 30; ++round)
                for (const auto& asset : library->fetchAssets(indexOptions())) {
                    const auto resources = library->assetResources(asset);
                    // An asset that a fetch returns must already have its resource and its file,
                    // even while another thread is still adding more.
                    if (resources.size() != 1 || !resources[0].fileSize) failed = true;
                }
        });
    for (int batch = 0; batch < 10; ++batch) add({photo(batch), photo(batch + 0.5)});
    // The threads use locals of this test by reference, so they must end before the result is read
    // and the test returns.
    for (auto& reader : readers) reader.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(library->fetchAssets(indexOptions()).size(), 20u);
}

TEST_F(FolderPhotoPlatformTest, CloudDataIsReadOnlyWithTheNetworkAndThenKeptInOriginals) {
    auto cloud = photo(1);
    cloud.resources[0].cloudOnly = true;
    const auto ids = add({cloud});
    const auto asset = library->fetchAssetsWithLocalIdentifiers(ids, std::nullopt)[0];
    const auto resource = library->assetResources(asset)[0];
    std::optional<PhotoPlatformError> result;
    // With false as the network argument, data held only in the cloud gives an error.
    library->writeDataForAssetResource(resource, (dir / "out1.jpg").string(), false,
                                       [&](std::optional<PhotoPlatformError> e) { result = e; });
    EXPECT_TRUE(result.has_value());
    library->writeDataForAssetResource(resource, (dir / "out2.jpg").string(), true,
                                       [&](std::optional<PhotoPlatformError> e) { result = e; });
    // `result` held the error of the first call, so its being empty shows that the second callback
    // ran and reported success.
    ASSERT_FALSE(result.has_value()) << result->message;
    EXPECT_EQ(fs::file_size(dir / "out2.jpg"), 1000u);
    EXPECT_EQ(filesIn("originals"), 1u);
    // Asks again with the asset fetched before the download, and must get the new place of the
    // file.
    EXPECT_TRUE(library->assetResources(asset)[0].location.starts_with("originals/"));
}

}  // namespace
}  // namespace kelvo::platform
