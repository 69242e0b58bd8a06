// The Linux places of installed apps and their leftovers: the XDG data,
// config and cache folders, desktop entries and AppImages, on a fixture home.

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "KelvoMacCore/app_activity.h"
#include "KelvoMacCore/app_images.h"
#include "KelvoMacCore/desktop_entries.h"
#include "KelvoMacCore/installed_apps.h"
#include "KelvoMacCore/leftover_finder.h"
#include "KelvoMacCore/orphan_finder.h"
#include "KelvoMacCore/tests/printers.h"
#include "test-support/scratch_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Kind = Leftover::Kind;
using app_leftovers::XdgPlaces;
using testing::ScratchDir;
using testing::write_file;

// Gives each test a scratch home with the XDG folders below it. The same home also holds a
// macOS-style Library, because the finders look in both.
class LinuxPlacesTest : public ::testing::Test {
protected:
    // Makes a file, or a folder when `relative` ends with "/", below the home.
    void make(const std::string& relative) {
        const fs::path path = home / relative;
        if (relative.ends_with('/')) {
            fs::create_directories(path);
        } else {
            write_file(path, "x");
        }
    }
    // Adds the slash itself, so the argument is given without a leading one.
    std::string at(const std::string& relative) const { return home.str() + "/" + relative; }

    XdgPlaces places() const {
        XdgPlaces p = XdgPlaces::under(home.str());
        // The system-wide data folders are replaced with one inside the scratch home. Otherwise
        // desktop entries installed on the machine running the test would count as installed apps
        // and change the results.
        p.dataDirs = {at("system/share")};
        return p;
    }

    ScratchDir home;
};

// A value that is unset, empty or relative falls back to the default below the home folder. In the
// list of data folders the bad parts are dropped one by one: /a:relative::/b leaves /a and /b.
TEST_F(LinuxPlacesTest, PlacesFollowTheEnvironmentAndIgnoreRelativeValues) {
    EXPECT_EQ(XdgPlaces::under("/home/me"),
              (XdgPlaces{"/home/me/.local/share", "/home/me/.config", "/home/me/.cache", {"/usr/local/share", "/usr/share"}}));
    ::setenv("XDG_DATA_HOME", "/data", 1);
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    ::setenv("XDG_CACHE_HOME", "", 1);
    ::setenv("XDG_DATA_DIRS", "/a:relative::/b", 1);
    // Read before the variables are cleared, and they are cleared before the check, since the
    // environment is shared by every test in the process.
    const XdgPlaces fromEnvironment = XdgPlaces::fromEnvironment("/home/me");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(fromEnvironment, (XdgPlaces{"/data", "/home/me/.config", "/home/me/.cache", {"/a", "/b"}}));
}

TEST_F(LinuxPlacesTest, AppFoldersAreOptThenTheHomeApplications) {
    EXPECT_EQ(app_leftovers::appFolders("/home/me"), (std::vector<std::string>{"/opt", "/home/me/Applications"}));
    // The second argument goes in front of /opt only; the home folder is taken as it is.
    EXPECT_EQ(app_leftovers::appFolders("/home/me", "/root"),
              (std::vector<std::string>{"/root/opt", "/home/me/Applications"}));
}

// The data folder counts as support, the config folder as preferences and the cache folder as
// caches. Unlike several Library folders, these take exact names only, so com.example.foo.other is
// not claimed for com.example.foo, and the lower-case foobar studio is not claimed for Foobar
// Studio.
TEST_F(LinuxPlacesTest, LeftoversAddTheXdgFoldersByIdentifierAndSpecificName) {
    for (const char* relative : {
             "Library/Caches/com.example.foo/",
             ".local/share/com.example.foo/",
             ".config/com.example.foo/",
             ".cache/com.example.foo/",
             ".config/Foobar Studio/",  // by the app's name, which is specific enough
             ".local/share/com.example.foo.other/",  // no prefix matching here
             ".cache/foobar studio/",  // names are compared exactly
         }) {
        make(relative);
    }
    const InstalledApp app{"/opt/Foobar Studio.app", "Foobar Studio", "com.example.foo", std::nullopt, std::nullopt};
    const std::string owner = "com.example.foo";
    // XDG and Library results are merged before sorting: .cache comes ahead of Library within
    // caches because a dot sorts before a capital letter.
    EXPECT_EQ(app_leftovers::leftovers(app, home.str(), {}, places()),
              (std::vector<Leftover>{
                  {at(".cache/com.example.foo"), Kind::caches, owner},
                  {at("Library/Caches/com.example.foo"), Kind::caches, owner},
                  {at(".config/Foobar Studio"), Kind::preferences, owner},
                  {at(".config/com.example.foo"), Kind::preferences, owner},
                  {at(".local/share/com.example.foo"), Kind::support, owner},
              }));

    // A locked folder is not looked in; a generic or short name is not searched.
    EXPECT_EQ(app_leftovers::leftovers(app, home.str(), {at(".config"), at(".cache")}, places()),
              (std::vector<Leftover>{
                  {at("Library/Caches/com.example.foo"), Kind::caches, owner},
                  {at(".local/share/com.example.foo"), Kind::support, owner},
              }));
    // Notes is on the list of generic names and Foo has only three letters, so both are refused
    // although a folder with that exact name now exists.
    make(".config/Notes/");
    make(".config/Foo/");
    for (const char* name : {"Notes", "Foo"}) {
        const InstalledApp unnamed{"/opt/x.app", name, std::nullopt, std::nullopt, std::nullopt};
        EXPECT_TRUE(app_leftovers::leftovers(unnamed, home.str(), {}, places()).empty()) << name;
    }
}

// A folder counts as an orphan when its name looks like an identifier and nothing installed
// accounts for it. So pulse is passed over for having no dots, com.apple names are left alone, and
// the Nautilus and Okular folders are covered by their desktop entries.
TEST_F(LinuxPlacesTest, OrphansInTheXdgFoldersFollowTheSameRulesAndDesktopEntriesCountAsInstalled) {
    for (const char* relative : {
             ".local/share/net.oldvendor.departed/",
             ".config/org.gone.Tool/",
             ".cache/com.example.foo/",        // installed
             ".config/org.gnome.Nautilus/",    // a packaged program's desktop entry
             ".local/share/org.kde.okular/",   // the person's own launcher
             ".config/pulse/",                 // not an identifier
             ".cache/com.apple.thing.x/",      // never
             "Library/Application Support/net.oldvendor.departed/",
             "system/share/applications/org.gnome.Nautilus.desktop",
             ".local/share/applications/org.kde.okular.desktop",
         }) {
        make(relative);
    }
    // Replaces the placeholder content made above. The name must come from the Desktop Entry group
    // and not from the action group before it, and the carriage return at the line end must not
    // become part of it.
    write_file(home / "system/share/applications/org.gnome.Nautilus.desktop",
               "[Desktop Action new]\nName=New Window\n[Desktop Entry]\r\nType=Application\r\nName=Files\r\n");

    const std::vector<app_leftovers::DesktopEntry> entries = app_leftovers::desktopEntries(places());
    // The person's own folder is read before the system-wide ones. An entry's identifier is its
    // file name in lower case; Okular's file holds no usable text, so it has an identifier but no
    // name.
    EXPECT_EQ(entries, (std::vector<app_leftovers::DesktopEntry>{{"org.kde.okular", std::nullopt},
                                                                 {"org.gnome.nautilus", "Files"}}));

    std::set<std::string> installed = {"com.example.foo"};
    std::vector<std::string> names = {"Foo"};
    for (const auto& entry : entries) {
        // Entry identifiers are in lower case while the folder is called org.gnome.Nautilus, so
        // orphans has to ignore case when it compares them.
        installed.insert(entry.id);
        if (entry.name) names.push_back(*entry.name);
    }
    // The Library result stands ahead of the .local one although a dot sorts before a capital, so
    // this is not the kind and path order that leftovers uses.
    EXPECT_EQ(app_leftovers::orphans(installed, names, home.str(), {}, places()),
              (std::vector<Leftover>{
                  {at("Library/Application Support/net.oldvendor.departed"), Kind::support, "net.oldvendor.departed"},
                  {at(".local/share/net.oldvendor.departed"), Kind::support, "net.oldvendor.departed"},
                  {at(".config/org.gone.Tool"), Kind::preferences, "org.gone.Tool"},
              }));
    // Locking the config folder takes away org.gone.Tool and leaves the two net.oldvendor.departed
    // folders.
    EXPECT_EQ(app_leftovers::orphans(installed, names, home.str(), {at(".config")}, places()).size(), 2u);
}

TEST_F(LinuxPlacesTest, LastActivityReadsTheXdgFolders) {
    make(".config/com.example.foo/");
    make("Library/Caches/com.example.foo/");
    // The first value is the access time and the second the modification time. Both are set
    // because folders made a moment ago would otherwise carry the current time.
    const struct timespec older[2] = {{1'500'000'000, 0}, {1'500'000'000, 0}};
    const struct timespec newer[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, at("Library/Caches/com.example.foo").c_str(), older, 0), 0);
    // The newer time goes on the XDG folder, so a search limited to Library would return
    // 1,500,000,000 and fail below.
    ASSERT_EQ(::utimensat(AT_FDCWD, at(".config/com.example.foo").c_str(), newer, 0), 0);
    EXPECT_EQ(app_leftovers::lastActivity("com.example.foo", home.str(), places()),
              maccore::Date(std::chrono::seconds(1'600'000'000)));
}

struct AppImageCase {
    const char* file;
    // Empty when the file name is not accepted as an AppImage at all; an empty version just means
    // the name carries none.
    std::optional<std::string> name;
    std::optional<std::string> version;
};

// The extension is removed without regard to case, then a trailing processor name, then a trailing
// version. Tool-1.0-x86_64 becomes Tool-1.0 and then Tool with version 1.0, while my-editor keeps
// its hyphen because editor is not a version. A file called just .AppImage leaves no name and is
// refused.
TEST_F(LinuxPlacesTest, AppImagesAreNamedFromTheFileAndMustBeExecutable) {
    const AppImageCase cases[] = {
        {"Tool-1.0-x86_64.AppImage", "Tool", "1.0"},
        {"Obsidian-1.4.16.AppImage", "Obsidian", "1.4.16"},
        {"my-editor-2.0-aarch64.appimage", "my-editor", "2.0"},
        {"Plain.AppImage", "Plain", std::nullopt},
        {"Kit-x86_64.AppImage", "Kit", std::nullopt},
        {"Tool-1.0.AppImage.zs", std::nullopt, std::nullopt},
        {".AppImage", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto app = app_leftovers::appImageNamed("/opt", c.file);
        ASSERT_EQ(app.has_value(), c.name.has_value()) << c.file;
        if (!app) continue;
        EXPECT_EQ(app->name, *c.name) << c.file;
        EXPECT_EQ(app->version, c.version) << c.file;
        EXPECT_EQ(app->path, std::string("/opt/") + c.file);
        // A file name carries no bundle identifier, so leftovers of such an app can be found only
        // through its name.
        EXPECT_FALSE(app->bundleID.has_value());
    }

    make("Applications/Tool-1.0-x86_64.AppImage");
    make("Applications/Stale-1.0-x86_64.AppImage");  // not executable
    // Folders usually have the execute bit set, so that bit alone would let this one through; the
    // entry must also be a file.
    make("Applications/Dir.AppImage/");
    fs::permissions(home / "Applications/Tool-1.0-x86_64.AppImage", fs::perms::owner_exec, fs::perm_options::add);
    // The missing folder adds nothing and does not stop the scan of the others.
    const auto found = app_leftovers::installedAppImages({at("Applications"), at("missing")});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, at("Applications/Tool-1.0-x86_64.AppImage"));
}

}  // namespace
}  // namespace kelvo
