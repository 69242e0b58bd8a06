/*
 * Builds fake application folders in a scratch root and checks what the scan of installed apps
 * reads from them. One path lists bundles for display, with name, identifier and version, and
 * keeps apps whose information list is missing or broken. The other gathers a lower-case set of
 * identifiers, going into nested helpers and the system's apps as well. Folders are passed in by
 * the caller, so the tests control both where the scan looks and in what order. Each test fills
 * its own root before it scans.
 */
#include "KelvoMacCore/installed_apps.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "KelvoMacCore/tests/bundle_fixture.h"
#include "KelvoMacCore/tests/printers.h"
#include "test-support/scratch_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::makeApp;
using testing::PlistForm;
using testing::ScratchDir;
using testing::write_file;

// A fake root holding /Applications, /Applications/Utilities,
// /System/Applications and a home folder with its own Applications folder.
class InstalledAppsTest : public ::testing::Test {
protected:
    // Plain joining of strings, so the argument must begin with a slash; the root / "..." form
    // used to create files takes a path without one.
    std::string at(const std::string& relative) const { return root.str() + relative; }
    std::string home() const { return at("/Users/me"); }

    ScratchDir root;
};

// The root is put in front of the system-wide folders, while the home folder is used as given and
// must already include the scratch root.
TEST_F(InstalledAppsTest, AppFoldersAreTheSystemWideOneAndTheHomeOne) {
    EXPECT_EQ(app_leftovers::appFolders(home(), root.str()),
              (std::vector<std::string>{at("/opt"), home() + "/Applications"}));
    EXPECT_EQ(app_leftovers::systemAppFolders(),
              (std::vector<std::string>{"/System/Applications", "/System/Applications/Utilities"}));
    // A root or home written with a final "/" adds no second one.
    EXPECT_EQ(app_leftovers::appFolders("/Users/me/", "/"), (std::vector<std::string>{"/opt", "/Users/me/Applications"}));
    EXPECT_EQ(app_leftovers::systemAppFolders(root.str() + "/"),
              (std::vector<std::string>{at("/System/Applications"), at("/System/Applications/Utilities")}));
}

// A bundle is listed under its file name without the extension, even when nothing can be read from
// it. Names are sorted across folders, so Console from Utilities lands between Binary and Garbage.
// Utilities is found because it is passed as a folder of its own, not because the scan of
// Applications goes down into it.
TEST_F(InstalledAppsTest, ListsBundlesOneLevelDeepWithIdentifierAndVersion) {
    makeApp(root / "Applications/Writer.app", "com.example.writer", "2.1", PlistForm::xml);
    makeApp(root / "Applications/Binary.app", "com.example.Binary", "10.4.1", PlistForm::binary);
    makeApp(root / "Applications/My Tool.app", "com.example.mytool");
    makeApp(root / "Applications/Tool.APP", "com.example.upper");     // extension is case-sensitive
    makeApp(root / "Applications/Nested/Deep.app", "com.example.deep");  // sub-folders are not entered
    fs::create_directories(root / "Applications/Bare.app");              // no information list at all
    // The identifier is a number here, so it is dropped, but the version beside it is a string and
    // is still read: one bad value does not spoil the rest.
    testing::writeInfoPlist(root / "Applications/Numbered.app",
                            {{"CFBundleIdentifier", std::uint64_t{42}}, {"CFBundleShortVersionString", "3"}},
                            PlistForm::binary);
    write_file(root / "Applications/Garbage.app/Contents/Info.plist", "this is not a property list");
    // This list parses, but its root is an array with no keys to look up, so the app ends up with
    // neither identifier nor version.
    write_file(root / "Applications/ArrayRoot.app/Contents/Info.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
               "<string>com.example.array</string></array></plist>\n");
    write_file(root / "Applications/readme.txt", "not an app");
    makeApp(root / "Applications/Utilities/Console.app", "com.example.console", "1.0");

    const auto apps = app_leftovers::installedApps(
        {at("/Applications"), at("/Applications/Utilities"), home() + "/Applications"});

    const std::vector<InstalledApp> expected = {
        {at("/Applications/ArrayRoot.app"), "ArrayRoot", std::nullopt, std::nullopt, std::nullopt},
        {at("/Applications/Bare.app"), "Bare", std::nullopt, std::nullopt, std::nullopt},
        {at("/Applications/Binary.app"), "Binary", "com.example.Binary", "10.4.1", std::nullopt},
        {at("/Applications/Utilities/Console.app"), "Console", "com.example.console", "1.0", std::nullopt},
        {at("/Applications/Garbage.app"), "Garbage", std::nullopt, std::nullopt, std::nullopt},
        {at("/Applications/My Tool.app"), "My Tool", "com.example.mytool", std::nullopt, std::nullopt},
        {at("/Applications/Numbered.app"), "Numbered", std::nullopt, "3", std::nullopt},
        {at("/Applications/Writer.app"), "Writer", "com.example.writer", "2.1", std::nullopt},
    };
    EXPECT_EQ(apps, expected);
    // The path serves as the id, which keeps two copies of one app apart even when they share a
    // bundle identifier.
    EXPECT_EQ(apps.front().id(), apps.front().path);
}

// Zed and zed compare equal without case, so their order falls back to the order of discovery.
// They sit in different folders on purpose: the tie then depends on the order of the folder list,
// which the test sets, and not on the order in which a directory happens to be read.
TEST_F(InstalledAppsTest, SortsCaseInsensitivelyKeepingDiscoveryOrderForEqualNames) {
    makeApp(root / "Applications/Zed.app", "com.example.zed.one");
    makeApp(root / "Applications/Banana.app", "com.example.banana");
    makeApp(root / "Users/me/Applications/zed.app", "com.example.zed.two");
    makeApp(root / "Users/me/Applications/apple.app", "com.example.apple");

    // The missing folder in the middle must not end the scan, or the home folder's apps would be
    // lost.
    const std::vector<std::string> folders = {at("/Applications"), at("/Missing"), home() + "/Applications"};
    std::vector<std::string> names;
    for (const auto& app : app_leftovers::installedApps(folders)) names.push_back(app.name);
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "Banana", "Zed", "zed"}));

    // With the folders the other way round, the equal names swap too.
    names.clear();
    for (const auto& app : app_leftovers::installedApps({home() + "/Applications", at("/Applications")})) {
        names.push_back(app.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "Banana", "zed", "Zed"}));
}

// The scan does not remove duplicates, so a caller that passes overlapping folders gets repeated
// entries. A missing folder and an empty path both count as holding no apps.
TEST_F(InstalledAppsTest, AnAppReachedTwiceIsListedTwiceAndMissingFoldersGiveNothing) {
    makeApp(root / "Applications/Writer.app", "com.example.writer");
    EXPECT_EQ(app_leftovers::installedApps({at("/Applications"), at("/Applications")}).size(), 2u);
    EXPECT_TRUE(app_leftovers::installedApps({at("/Missing"), ""}).empty());
}

// Helpers are looked for in a fixed group of folders inside Contents, and only two levels below
// the app. Host leads to Login at level one and Inner at level two, so TooDeep at level three
// stays out. An identifier left out of this set could make files of an installed helper look like
// nobody's.
TEST_F(InstalledAppsTest, BundleIDsIncludeNestedHelpersTwoLevelsDeepAndSystemApps) {
    makeApp(root / "Applications/Host.app", "com.Example.Host");
    const fs::path host = root / "Applications/Host.app/Contents";
    makeApp(host / "Library/LoginItems/Login.app", "com.example.login", std::nullopt, PlistForm::binary);
    makeApp(host / "Library/LoginItems/Login.app/Contents/Helpers/Inner.app", "com.example.inner");
    makeApp(host / "Library/LoginItems/Login.app/Contents/Helpers/Inner.app/Contents/MacOS/TooDeep.app",
            "com.example.toodeep");
    makeApp(host / "Helpers/Helper.app", "com.example.helper");
    makeApp(host / "Frameworks/Framework.app", "com.example.framework");
    makeApp(host / "Library/Helpers/LibraryHelper.app", "com.example.libraryhelper");
    makeApp(host / "MacOS/Agent.app", "com.example.agent");
    makeApp(host / "Resources/Ignored.app", "com.example.ignored");  // not a helper folder
    // Sits in a folder that is searched, but lacks the .app extension, so it does not count as a
    // helper.
    makeApp(host / "Helpers/Plain.bundle", "com.example.plainbundle");
    makeApp(root / "Users/me/Applications/Mine.app", "org.me.Mine");
    makeApp(root / "System/Applications/Calendar.app", "com.apple.iCal");
    makeApp(root / "System/Applications/Utilities/Terminal.app", "com.apple.Terminal", std::nullopt,
            PlistForm::binary);
    // An identifier that is not a string adds nothing to the set, not even its digits as text.
    testing::writeInfoPlist(root / "Applications/Numbered.app", {{"CFBundleIdentifier", std::uint64_t{7}}},
                            PlistForm::xml);

    const auto ids = app_leftovers::installedBundleIDs({at("/Applications"), home() + "/Applications"},
                                                      app_leftovers::systemAppFolders(root.str()));
    // Identifiers are stored in lower case, so com.Example.Host appears as com.example.host. A
    // lookup in this set has to lower-case its own identifier first.
    EXPECT_EQ(ids, (std::set<std::string>{"com.apple.ical", "com.apple.terminal", "com.example.agent",
                                          "com.example.framework", "com.example.helper", "com.example.host",
                                          "com.example.inner", "com.example.libraryhelper", "com.example.login",
                                          "org.me.mine"}));
}

}  // namespace
}  // namespace kelvo
