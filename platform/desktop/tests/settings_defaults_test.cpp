// Special files at the preferences path: a FIFO, a device or a folder there
// is never opened, so the app starts with its defaults and keeps nothing.

#include "platform/desktop/qt/settings_defaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::ScratchDir;

class SettingsDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", dir.str().c_str(), 1); }
    ScratchDir dir;
};

TEST_F(SettingsDefaultsTest, PreferencesAreSavedInTheirFile) {
    {
        SettingsDefaults defaults;
        EXPECT_FALSE(defaults.unsaved());
        defaults.setString("Theme", "dark");
    }
    SettingsDefaults again;
    EXPECT_EQ(again.string("Theme"), "dark");
    EXPECT_TRUE(fs::is_regular_file(dir / "Kelvo/Kelvo.conf"));
}

TEST_F(SettingsDefaultsTest, SomethingOtherThanAFileThereStartsFromDefaultsAndSavesNothing) {
    struct Case {
        const char* path;
        void (*make)(const fs::path&);
    };
    const Case cases[] = {
        {"Kelvo/Kelvo.conf", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"Kelvo.conf", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"Kelvo/Kelvo.conf", [](const fs::path& p) { fs::create_directory(p); }},
        {"Kelvo/Kelvo.conf", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "Kelvo");
        fs::remove_all(dir / "Kelvo.conf");
        fs::create_directories(dir / "Kelvo");
        c.make(dir / c.path);
        ::alarm(20);  // a hang in open ends the run instead of holding it
        SettingsDefaults defaults;
        ::alarm(0);
        ASSERT_TRUE(defaults.unsaved()) << c.path;
        EXPECT_NE(defaults.unsaved()->find("nothing is saved"), std::string::npos);
        EXPECT_EQ(defaults.string("Theme"), std::nullopt);
        defaults.setString("Theme", "dark");
        EXPECT_EQ(defaults.string("Theme"), "dark");  // for this run only
        defaults.remove("Theme");
        EXPECT_EQ(defaults.string("Theme"), std::nullopt);
    }
}

}  // namespace
}  // namespace kelvo::platform
