/*
 * Checks the order in which the library's location is chosen: a given path, then the environment
 * variable, then the pictures folder named in user-dirs.dirs, and last Pictures in the home
 * folder.
 */
#include "platform/photos/photos_library_location.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

TEST(PhotosLibraryLocation, GivenPathThenEnvironmentThenXdgPicturesFolder) {
    // Both variables must be set before the test runs, since a std::string can't be made from a
    // null getenv result.
    const std::string home = std::getenv("HOME");
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    ::unsetenv("KELVO_PHOTOS_LIBRARY");
    EXPECT_EQ(photos_library_location(), home + "/Pictures/Photos Library.photoslibrary");

    kelvo::testing::write_file(config + "/user-dirs.dirs",
                               "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(photos_library_location(), home + "/Bilder/Photos Library.photoslibrary");
    kelvo::testing::write_file(config + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/pics\"\n");
    EXPECT_EQ(xdg_pictures_dir(), "/srv/pics");

    ::setenv("KELVO_PHOTOS_LIBRARY", "/tmp/env.photoslibrary", 1);
    EXPECT_EQ(photos_library_location(), "/tmp/env.photoslibrary");
    // The variable is still set here, which shows that a given path wins over it.
    EXPECT_EQ(photos_library_location("/given.photoslibrary"), "/given.photoslibrary");
    ::unsetenv("KELVO_PHOTOS_LIBRARY");
    std::filesystem::remove(config + "/user-dirs.dirs");
}

}  // namespace
}  // namespace kelvo::platform
