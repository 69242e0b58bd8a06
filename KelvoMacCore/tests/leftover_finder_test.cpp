/*
 * Fills a scratch Library with files and folders, runs the leftover finder for one app and
 * compares the full result, order included. An entry can be claimed in three ways: by bundle
 * identifier, by app name when it is specific enough, or by team identifier for group containers.
 * The decoys placed beside the real matches matter as much as the matches, since whatever the
 * finder returns is treated as belonging to the app. Further tests cover folders that must not be
 * opened, the table of kinds, and identifiers that are not usable as a file name.
 */
#include "KelvoMacCore/leftover_finder.h"

#include <gtest/gtest.h>

#include "KelvoMacCore/tests/library_fixture.h"
#include "KelvoMacCore/tests/printers.h"
#include "test-support/scratch_dir.h"

namespace kelvo {
namespace {

using Kind = Leftover::Kind;

class LeftoverFinderTest : public testing::LibraryFixture {
protected:
    // Searches the scratch home, never the real one; skip holds absolute paths of locked folders
    // and is empty unless a test needs it.
    std::vector<Leftover> find(const InstalledApp& app, const std::vector<std::string>& skip = {}) const {
        return app_leftovers::leftovers(app, home.str(), skip);
    }

    // Only the record is built and no bundle is created, so the finder has to work from these
    // fields alone. The version is left empty.
    static InstalledApp app(std::string name, std::optional<std::string> bundleID,
                            std::optional<std::string> teamID = std::nullopt) {
        return {"/Applications/" + name + ".app", name, std::move(bundleID), std::nullopt, std::move(teamID)};
    }
};

// Application Support, Caches, Preferences, ByHost and LaunchAgents also accept names that go on
// after the identifier with a dot, while Containers wants the exact name. The dot is what keeps
// com.example.writer2 out. Group containers match on the team identifier followed by a dot, with
// case respected.
TEST_F(LeftoverFinderTest, FindsEveryKindSortedByKindThenPath) {
    for (const char* relative : {
             "Application Support/com.example.writer/",
             "Application Support/Writer Pro/",  // by the app's name
             "Application Support/com.example.writer.shared/",
             "Caches/com.example.writer/",
             "Caches/com.Example.Writer.helper/",  // the prefix scan ignores case
             "Logs/com.example.writer/",
             "Preferences/com.example.writer.plist",
             "Preferences/com.example.writer.sidebar.plist",
             "Preferences/ByHost/com.example.writer.0A1B2C.plist",
             "Saved Application State/com.example.writer.savedState/",
             "HTTPStorages/com.example.writer/",
             "HTTPStorages/com.example.writer.binarycookies",
             "WebKit/com.example.writer/",
             "Cookies/com.example.writer.binarycookies",
             "Application Scripts/com.example.writer/",
             "Containers/com.example.writer/",
             "Group Containers/TEAM123456.com.example.shared/",
             "LaunchAgents/com.example.writer.agent.plist",
             // None of these belong to the app.
             "Caches/com.example.writer2/",  // no dot after the identifier
             "Caches/com.example.other/",
             "Preferences/com.example.writerx.plist",
             "Group Containers/team123456.lower/",  // team identifiers are compared exactly
             "Group Containers/OTHERTEAM.x/",
             "Containers/com.example.writer.extension/",
         }) {
        make(relative);
    }

    // The owner is the bundle identifier on every row, including the folder found by name and the
    // one found by team.
    const std::string owner = "com.example.writer";
    // Kinds come in the alphabetical order of their raw values, not in the order of
    // kAllLeftoverKinds. Paths within a kind are compared byte by byte, so capitals come first:
    // com.Example before com.example, and Writer Pro before com.example.writer.
    const std::vector<Leftover> expected = {
        {lib("Caches/com.Example.Writer.helper"), Kind::caches, owner},
        {lib("Caches/com.example.writer"), Kind::caches, owner},
        {lib("Containers/com.example.writer"), Kind::container, owner},
        {lib("Group Containers/TEAM123456.com.example.shared"), Kind::groupContainer, owner},
        {lib("LaunchAgents/com.example.writer.agent.plist"), Kind::loginItem, owner},
        {lib("Logs/com.example.writer"), Kind::logs, owner},
        {lib("Preferences/ByHost/com.example.writer.0A1B2C.plist"), Kind::preferences, owner},
        {lib("Preferences/com.example.writer.plist"), Kind::preferences, owner},
        {lib("Preferences/com.example.writer.sidebar.plist"), Kind::preferences, owner},
        {lib("Saved Application State/com.example.writer.savedState"), Kind::savedState, owner},
        {lib("Application Scripts/com.example.writer"), Kind::scripts, owner},
        {lib("Application Support/Writer Pro"), Kind::support, owner},
        {lib("Application Support/com.example.writer"), Kind::support, owner},
        {lib("Application Support/com.example.writer.shared"), Kind::support, owner},
        {lib("Cookies/com.example.writer.binarycookies"), Kind::webData, owner},
        {lib("HTTPStorages/com.example.writer"), Kind::webData, owner},
        {lib("HTTPStorages/com.example.writer.binarycookies"), Kind::webData, owner},
        {lib("WebKit/com.example.writer"), Kind::webData, owner},
    };
    EXPECT_EQ(find(app("Writer Pro", "com.example.writer", "TEAM123456")), expected);
}

// The app is called Mail, so searching by its name would claim a folder that may belong to another
// program. Its identifier still finds everything else.
TEST_F(LeftoverFinderTest, WorkedExampleWithAGenericName) {
    make("Application Support/com.example.writer/");
    make("Preferences/com.example.writer.plist");
    make("Preferences/com.example.writer.sidebar.plist");
    make("Application Support/Mail/");  // "mail" is too common to search for
    const std::vector<Leftover> expected = {
        {lib("Preferences/com.example.writer.plist"), Kind::preferences, "com.example.writer"},
        {lib("Preferences/com.example.writer.sidebar.plist"), Kind::preferences, "com.example.writer"},
        {lib("Application Support/com.example.writer"), Kind::support, "com.example.writer"},
    };
    EXPECT_EQ(find(app("Mail", "com.example.writer")), expected);
}

// With no identifier, the name is looked up in Application Support, Caches and Logs, and it
// becomes the owner. Preferences/Sketchbook.plist stays unclaimed, as a name alone is not enough
// there. Logs/Sketchbook is a plain file, which shows that a match need not be a folder.
TEST_F(LeftoverFinderTest, WithoutAnIdentifierOnlyASpecificNameIsSearched) {
    for (const char* relative : {"Application Support/Abc/", "Caches/Abc/", "Application Support/Sketchbook/",
                                 "Caches/Sketchbook/", "Logs/Sketchbook", "Preferences/Sketchbook.plist",
                                 "Group Containers/TEAM123456.sketch/"}) {
        make(relative);
    }
    // Both Abc folders exist, so the empty result comes from the three-letter name being refused
    // and not from a lack of files.
    EXPECT_TRUE(find(app("Abc", std::nullopt)).empty());

    // The team is not searched either without an identifier.
    const std::vector<Leftover> expected = {
        {lib("Caches/Sketchbook"), Kind::caches, "Sketchbook"},
        {lib("Logs/Sketchbook"), Kind::logs, "Sketchbook"},
        {lib("Application Support/Sketchbook"), Kind::support, "Sketchbook"},
    };
    EXPECT_EQ(find(app("Sketchbook", std::nullopt, "TEAM123456")), expected);
}

// A name is searched when it has at least four characters and is not in the generic list, which is
// compared without case. Characters are counted, not bytes: Éte takes four bytes in UTF-8 but is
// still too short, while Éter passes. The whole name has to be generic, so Notes is refused and
// Notes Pro is not.
TEST_F(LeftoverFinderTest, GenericNamesAndShortNamesAreNotSearchedByName) {
    EXPECT_EQ(app_leftovers::genericNames().size(), 32u);
    struct NameCase {
        const char* name;
        bool searched;
    };
    const NameCase cases[] = {
        {"Notes", false}, {"MAIL", false},    {"Helper", false},  {"logs", false},     {"Microsoft", false},
        {"Abc", false},   {"Éte", false},     {"Notes Pro", true}, {"Mailbird", true}, {"Éter", true},
        {"Kelvo", true},  {"Installer", false},
    };
    for (const NameCase& c : cases) {
        // The matching folder is made even for names that must be refused, so a count of zero can
        // only come from the filter.
        make(std::string("Caches/") + c.name + "/");
        const auto found = find(app(c.name, std::nullopt));
        EXPECT_EQ(found.size(), c.searched ? 1u : 0u) << c.name;
    }
}

// Name and identifier are the same text here, so the lookups by name, by identifier and by prefix
// all lead to the same paths. Without removing duplicates, an entry would be listed, and its size
// possibly counted, more than once.
TEST_F(LeftoverFinderTest, APathReachedTwiceIsListedOnce) {
    make("Application Support/com.example.same/");
    make("Caches/com.example.same/");
    make("Preferences/com.example.same.plist");  // exact path and prefix scan
    const auto found = find(app("com.example.same", "com.example.same"));
    const std::vector<Leftover> expected = {
        {lib("Caches/com.example.same"), Kind::caches, "com.example.same"},
        {lib("Preferences/com.example.same.plist"), Kind::preferences, "com.example.same"},
        {lib("Application Support/com.example.same"), Kind::support, "com.example.same"},
    };
    EXPECT_EQ(found, expected);
}

// A skip entry covers the folder itself and everything below it. Locking Library or the whole home
// therefore drops the containers, group containers and cookies, yet Caches is still looked in.
TEST_F(LeftoverFinderTest, LockedFoldersAreNotOpened) {
    make("Containers/com.example.writer/");
    make("Cookies/com.example.writer.binarycookies");
    make("Group Containers/TEAM123456.shared/");
    make("Caches/com.example.writer/");
    const InstalledApp writer = app("Writer", "com.example.writer", "TEAM123456");

    // Reduces a result to its kinds in the order found, which is enough because this test makes
    // one entry per kind.
    auto kinds = [](const std::vector<Leftover>& found) {
        std::vector<Kind> result;
        for (const Leftover& l : found) result.push_back(l.kind);
        return result;
    };
    EXPECT_EQ(kinds(find(writer)), (std::vector<Kind>{Kind::caches, Kind::container, Kind::groupContainer,
                                                      Kind::webData}));
    EXPECT_EQ(kinds(find(writer, {lib("Containers")})),
              (std::vector<Kind>{Kind::caches, Kind::groupContainer, Kind::webData}));
    EXPECT_EQ(kinds(find(writer, {home.str() + "/Library"})), (std::vector<Kind>{Kind::caches}));
    EXPECT_EQ(kinds(find(writer, {home.str()})), (std::vector<Kind>{Kind::caches}));
    // A sibling whose name only starts like a locked folder is not locked.
    EXPECT_EQ(kinds(find(writer, {lib("Contain")})), kinds(find(writer)));
}

// The table follows the order of kAllLeftoverKinds, so a new kind has to be added here at the same
// position.
TEST_F(LeftoverFinderTest, KindsHaveTheirLabelsAndRawValues) {
    struct KindCase {
        Kind kind;
        const char* raw;
        const char* label;
        bool personal;
    };
    const KindCase cases[] = {
        {Kind::support, "support", "Application data", true},
        {Kind::caches, "caches", "Caches", false},
        {Kind::preferences, "preferences", "Preferences", false},
        {Kind::savedState, "savedState", "Saved window state", false},
        {Kind::container, "container", "App container", true},
        {Kind::groupContainer, "groupContainer", "Shared container", true},
        {Kind::webData, "webData", "Web data and cookies", false},
        {Kind::logs, "logs", "Logs", false},
        {Kind::loginItem, "loginItem", "Login item", false},
        {Kind::scripts, "scripts", "Scripts", false},
    };
    // Guards the indexing below: with unequal lengths the loop could read past the end of the list
    // or leave kinds untested.
    ASSERT_EQ(std::size(cases), kAllLeftoverKinds.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const KindCase& c = cases[i];
        EXPECT_EQ(kAllLeftoverKinds[i], c.kind);
        EXPECT_EQ(rawValue(c.kind), c.raw);
        EXPECT_EQ(label(c.kind), c.label);
        EXPECT_EQ(mayHoldPersonalData(c.kind), c.personal) << c.raw;
        EXPECT_EQ(leftoverKindFromRawValue(c.raw), c.kind);
    }
    // Raw values are matched exactly. Caches with a capital is the label of that kind, not its raw
    // value.
    EXPECT_FALSE(leftoverKindFromRawValue("Caches").has_value());
    EXPECT_FALSE(leftoverKindFromRawValue("").has_value());
}

// The identifier is read from the app's own files. One that does not name a
// single entry must not turn a whole Library folder, or a place outside the
// Library, into the app's leftovers; the name and team are still searched.
TEST_F(LeftoverFinderTest, AnIdentifierThatIsNotOneNameFindsNothing) {
    // Each entry is bait for one careless way of building a path. An empty identifier would give
    // the Caches folder itself, Preferences/.plist, or the prefix "." that matches .hidden; a
    // single dot would give Preferences/..plist.
    for (const char* relative : {"Application Support/", "Caches/", "Logs/", "Containers/", "HTTPStorages/",
                                 "WebKit/", "Application Scripts/", "Preferences/.plist", "Preferences/..plist",
                                 "Caches/.hidden/", "Preferences/.hidden.plist", "LaunchAgents/.agent.plist",
                                 "Application Support/Sketchbook/", "Group Containers/TEAM123456.x/",
                                 "Group Containers/.hidden/", "Caches/com..example.x/"}) {
        make(relative);
    }
    // Reached from Library/Caches by the identifier ../../outside, which climbs two levels up to
    // the home folder.
    testing::write_file(home / "outside/data", "x");

    // An identifier with a slash, an empty part between dots, or nothing but dots is refused for
    // lookups. It still appears as the owner, and the team search still runs because an identifier
    // is present, however unusable.
    for (const char* id : {"", ".", "..", "../../outside", "../Caches", "com.example/writer", "com..example"}) {
        const std::vector<Leftover> expected = {
            {lib("Group Containers/TEAM123456.x"), Kind::groupContainer, id},
            {lib("Application Support/Sketchbook"), Kind::support, id},
        };
        EXPECT_EQ(find(app("Sketchbook", std::string(id), "TEAM123456")), expected) << "identifier " << id;
    }
    // An empty team matches no group container.
    EXPECT_TRUE(find(app("Abc", std::string("com.example.abc"), std::string())).empty());
}

}  // namespace
}  // namespace kelvo
