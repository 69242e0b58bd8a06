/*
 * Checks how the cache, config and data folders are chosen from the environment or from the home
 * folder alone, and how relative paths that start with a dot folder are redirected to them.
 */
#include "engine/guard/home_folders.h"

#include <gtest/gtest.h>

#include <string>

#include "test-support/environment_value.h"

namespace kelvo {
namespace {

using testing::EnvironmentValue;

TEST(HomeFolders, EnvironmentValuesThatNameAUsableFolder) {
    struct Case {
        const char* value;  // XDG_CACHE_HOME
        const char* cache;  // what the cache folder becomes for the home /home/ann
    };
    // A value is taken when it is absolute and is neither the home folder nor a folder above it;
    // otherwise the cache falls back to .cache in the home folder.
    const Case cases[] = {
        {"/var/cache/ann", "/var/cache/ann"},
        {"/home/ann/.my-cache", "/home/ann/.my-cache"},
        {nullptr, "/home/ann/.cache"},
        {"", "/home/ann/.cache"},
        {"relative/cache", "/home/ann/.cache"},  // the XDG rules ignore it
        {"/home/ann", "/home/ann/.cache"},       // its children would be the person's folders
        {"/home/ann/", "/home/ann/.cache"},
        {"/home", "/home/ann/.cache"},
        {"/", "/home/ann/.cache"},
    };
    for (const auto& c : cases) {
        const EnvironmentValue cache("XDG_CACHE_HOME", c.value);
        const EnvironmentValue config("XDG_CONFIG_HOME", "/etc/xdg-ann");
        // Config is set and data unset in every round, so a rejected cache value must leave both
        // answers alone.
        const EnvironmentValue data("XDG_DATA_HOME", nullptr);
        const HomeFolders folders = HomeFolders::from_environment("/home/ann");
        EXPECT_EQ(folders.cache, c.cache) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(folders.config, "/etc/xdg-ann");
        EXPECT_EQ(folders.data, "/home/ann/.local/share");
        EXPECT_EQ(folders.home, "/home/ann");
    }
    // A set variable must not reach `under`, which keeps the trailing slash in `home` but doesn't
    // double it in the other folders.
    const EnvironmentValue cache("XDG_CACHE_HOME", "/elsewhere");
    EXPECT_EQ(HomeFolders::under("/home/ann/"),
              (HomeFolders{"/home/ann/", "/home/ann/.cache", "/home/ann/.config", "/home/ann/.local/share"}));
}

TEST(HomeFolders, ResolvesTheDotFoldersByWholeComponents) {
    const HomeFolders folders{"/h", "/c", "/x/config", "/d"};
    // Only whole leading components match: .cachedir/x isn't under .cache, and .local alone stays
    // in the home folder because the mapped prefix is .local/share. An absolute path comes back as
    // it is.
    const std::pair<const char*, const char*> cases[] = {
        {".cache", "/c"},
        {".cache/pip", "/c/pip"},
        {".cache/huggingface/hub", "/c/huggingface/hub"},
        {".config/Code/Cache", "/x/config/Code/Cache"},
        {".local/share/Trash/files", "/d/Trash/files"},
        {".local/share", "/d"},
        {".cachedir/x", "/h/.cachedir/x"},
        {".local/shared", "/h/.local/shared"},
        {".local", "/h/.local"},
        {"Library/Caches", "/h/Library/Caches"},
        {"/opt/abs", "/opt/abs"},
    };
    for (const auto& [relative, resolved] : cases) EXPECT_EQ(folders.resolve(relative), resolved) << relative;
}

}  // namespace
}  // namespace kelvo
