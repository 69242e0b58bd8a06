/*
 * Exercises PhotoLibrary::changes against a scripted platform: token bytes are unarchived, the
 * changes since that token are fetched and folded into three sets of asset ids, and a fresh token
 * is archived into the result. Each test sets the fake's fields before it calls the library,
 * because the answers come straight from those fields.
 */
#include <gtest/gtest.h>

#include "KelvoKit/KelvoPhotos/photo_library.h"
#include "KelvoKit/KelvoPhotos/tests/fake_photo_platform.h"

namespace kelvo::kit {
namespace {

namespace pv = platform::photo_values;
using kelvo::testing::FakePhotoPlatform;

platform::PersistentChange assetChange(std::vector<std::string> inserted, std::vector<std::string> updated,
                                       std::vector<std::string> deleted) {
    platform::PersistentChange change;
    change.detailsByObjectType[pv::kObjectTypeAsset] = {inserted, updated, deleted};
    return change;
}

const std::vector<std::uint8_t> kToken{'K', 'P', 'C', 'T'};

// "brief" is inserted, then updated, then deleted, and ends up in deleted alone; "twice" is
// updated in two changes and is held once. "album-only" sits under another object type's key, so
// it reaches none of the sets.
TEST(PhotoLibraryChanges, DeletedWinsAndSetsHoldEachIdOnce) {
    FakePhotoPlatform fake;
    platform::PersistentChange unreadable;
    unreadable.detailsByObjectType[2] = {{"album-only"}, {}, {}};
    fake.persistentChanges = std::vector<platform::PersistentChange>{
        assetChange({"new", "brief"}, {"twice"}, {}), unreadable, assetChange({}, {"twice", "brief"}, {}),
        assetChange({}, {}, {"brief", "old"})};
    // These bytes differ from kToken, so the token check below would catch a result that merely
    // echoed its input.
    fake.archived = std::vector<std::uint8_t>{1, 2, 3};
    auto changes = PhotoLibrary(fake).changes(kToken);
    ASSERT_TRUE(changes.has_value());
    EXPECT_EQ(changes->inserted, (std::set<std::string>{"new"}));
    EXPECT_EQ(changes->updated, (std::set<std::string>{"twice"}));
    EXPECT_EQ(changes->deleted, (std::set<std::string>{"brief", "old"}));
    EXPECT_EQ(changes->token, fake.archived);
    EXPECT_FALSE(changes->isEmpty());
}

TEST(PhotoLibraryChanges, UnreadableOrUnanswerableTokens) {
    const platform::PhotoPlatformError corrupt{"NSCocoaErrorDomain", 4864, "not an archive"};
    {
        FakePhotoPlatform fake;
        // An unarchiving error comes back unchanged and stops the work before any fetch.
        fake.unarchived = std::unexpected(corrupt);
        EXPECT_EQ(PhotoLibrary(fake).changes(kToken).error(), PhotoError(corrupt));
        EXPECT_EQ(fake.callCount("fetchPersistentChangesSinceToken"), 0);
    }
    {
        FakePhotoPlatform fake;
        // Here unarchiving succeeds but holds no token, which is reported as tokenExpired rather
        // than as a platform error.
        fake.unarchived = std::optional<platform::PersistentChangeToken>();
        EXPECT_EQ(PhotoLibrary(fake).changes(kToken).error(), PhotoError(PhotoLibraryError::tokenExpired));
    }
    {
        FakePhotoPlatform fake;
        // A failed fetch loses its own domain and code and becomes tokenExpired too.
        fake.persistentChanges = std::unexpected(platform::PhotoPlatformError{"Library", 3, "too old"});
        EXPECT_EQ(PhotoLibrary(fake).changes(kToken).error(), PhotoError(PhotoLibraryError::tokenExpired));
    }
}

TEST(PhotoLibraryChanges, TokenIsOptionalAndPlaysNoPartInEmptiness) {
    FakePhotoPlatform fake;
    // With no archived bytes the changes still succeed; just their token is absent.
    fake.archived.reset();
    PhotoLibrary library(fake);
    EXPECT_FALSE(library.currentChangeToken().has_value());
    auto changes = library.changes(kToken);
    ASSERT_TRUE(changes.has_value());
    EXPECT_FALSE(changes->token.has_value());
    LibraryChanges withToken;
    withToken.token = kToken;
    EXPECT_TRUE(withToken.isEmpty());
}

}  // namespace
}  // namespace kelvo::kit
