/*
 * Checks how a user folder is looked up in user-dirs.dirs, with the home folder plus a given name
 * as the fallback.
 */
#include "platform/xdg_user_dirs.h"

#include <gtest/gtest.h>

#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

TEST(XdgUserDirs, ReadsTheKeysLineWithHomeExpandedElseTheFallback) {
    kelvo::testing::ScratchDir config;
    const std::string home = "/home/ada";
    // Has to run before the file is written below, as it covers the case of no file.
    EXPECT_EQ(xdg_user_dir(home, config.str(), "XDG_DOWNLOAD_DIR", "Downloads"), "/home/ada/Downloads")
        << "no user-dirs.dirs";

    // The last line starts with a wanted key but goes on with "_OLD", so matching the key without
    // its "=" could return "/not/this".
    kelvo::testing::write_file(config / "user-dirs.dirs",
                               "# This file is written by xdg-user-dirs-update\n"
                               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                               "XDG_DOWNLOAD_DIR=\"/srv/downloads\"\n"
                               "XDG_PICTURES_DIR=$HOME/unquoted\n"
                               "XDG_MUSIC_DIR=\"relative/music\"\n"
                               "#XDG_VIDEOS_DIR=\"/commented/out\"\n"
                               "XDG_DOWNLOAD_DIR_OLD=\"/not/this\"\n");
    struct Case {
        const char* key;
        const char* fallback;
        const char* expected;
    };
    const Case cases[] = {
        {"XDG_DESKTOP_DIR", "Desktop", "/home/ada/Schreibtisch"},
        {"XDG_DOWNLOAD_DIR", "Downloads", "/srv/downloads"},
        {"XDG_PICTURES_DIR", "Pictures", "/home/ada/Pictures"},  // not quoted: not read
        {"XDG_MUSIC_DIR", "Music", "/home/ada/Music"},           // neither $HOME nor absolute
        {"XDG_VIDEOS_DIR", "Videos", "/home/ada/Videos"},
        {"XDG_TEMPLATES_DIR", "Templates", "/home/ada/Templates"},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(xdg_user_dir(home, config.str(), each.key, each.fallback), each.expected) << each.key;
        // A configured value must exist exactly when the expected path differs from the fallback.
        // This works because no usable line here names its own fallback: a new case such as
        // "$HOME/Desktop" for Desktop would break it.
        EXPECT_EQ(configured_user_dir(home, config.str(), each.key).has_value(),
                  std::string(each.expected) != home + "/" + each.fallback)
            << each.key;
    }
}

}  // namespace
}  // namespace kelvo::platform
