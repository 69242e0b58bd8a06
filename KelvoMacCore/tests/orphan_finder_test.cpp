/*
 * Checks the rules that tell whether an identifier found in the Library folder belongs to no
 * installed app, first as plain functions on strings, then as a search over real files. The rule
 * tests hand in installed identifiers, vendors and related words separately and leave the sets
 * they don't need empty, so a single rule can be seen at work. The finder tests create files and
 * run the whole search, where the same rules act together.
 */
#include "KelvoMacCore/orphan_finder.h"

#include <gtest/gtest.h>

#include "KelvoMacCore/tests/library_fixture.h"
#include "KelvoMacCore/tests/printers.h"

namespace kelvo {
namespace {

using Kind = Leftover::Kind;
using Words = std::set<std::string>;

TEST(OrphanRulesTest, VendorIsTheFirstTwoPieces) {
    // The text is split at dots, empty pieces are dropped and case is folded, so "..com..example."
    // still has its two pieces while "example." has only one and gives no vendor.
    EXPECT_EQ(app_leftovers::vendor("com.example.tool"), "com.example");
    EXPECT_EQ(app_leftovers::vendor("com.example"), "com.example");
    EXPECT_EQ(app_leftovers::vendor("COM.Example.Tool"), "com.example");
    EXPECT_EQ(app_leftovers::vendor("..com..example."), "com.example");
    EXPECT_FALSE(app_leftovers::vendor("example").has_value());
    EXPECT_FALSE(app_leftovers::vendor("example.").has_value());
    EXPECT_FALSE(app_leftovers::vendor("").has_value());
}

TEST(OrphanRulesTest, RelatedWordsComeFromIdentifierPiecesAndAppNames) {
    // The identifier gives one word per piece after "com"; the app name is not split but loses its
    // space and case, which makes "writerpro".
    EXPECT_EQ(app_leftovers::relatedWords({"com.example.writer"}, {"Writer Pro"}),
              (Words{"example", "writer", "writerpro"}));
    // Four characters are too few for a word, so "abcd" drops out here, while the five of "tools"
    // in the next check are enough.
    EXPECT_EQ(app_leftovers::relatedWords({"com.ab.abcd", "abcdefg.x"}, {}), Words{});  // the first piece never counts
    EXPECT_EQ(app_leftovers::relatedWords({"org.Vendor.Tools"}, {}), (Words{"tools", "vendor"}));
    // Names lose spaces and punctuation before they are measured: "A-B-C-D" comes down to four
    // letters and drops out like "Zoom". Letters and digits of other scripts stay, so "Tool" with
    // two Arabic-Indic digits counts six characters.
    EXPECT_EQ(app_leftovers::relatedWords({}, {"Café Crème!", "A-B-C-D", "Zoom", "Tool \u0663\u0664"}),
              (Words{"caf\u00e9cr\u00e8me", "tool\u0663\u0664"}));
}

// One row of a rule table: an identifier and the answer isOrphan must give for it.
struct OrphanCase {
    const char* identifier;
    bool orphan;
};

TEST(OrphanRulesTest, StructureFirstPartsInstalledNamespacesEcosystemsAndTools) {
    const Words installed = {"com.acme.app", "com.acme.tool.agent"};
    // The rows under com.gone touch nothing installed, so a false there comes from the form of the
    // identifier itself. A piece "cli" stops it, alone or after a hyphen; run together with other
    // letters it does so in the short "xcli" but not in the seven characters of "abcdcli".
    const OrphanCase cases[] = {
        {"com.gone.app", true},
        {"COM.Gone.App", true},
        {"com.gone..app", true},  // empty pieces are dropped
        {"com.gone.my-app_2", true},
        {"jp.gone.\u65e5\u672c\u8a9e", true},  // letters in any script
        {"de.gone.stra\u00dfe", true},
        {"com.gone.app\u00b2", true},  // a number character
        {"com.acme", false},           // two parts
        {"group.com.acme.app", false},
        {"local.acme.app", false},
        {"com.acme.my app", false},
        {"com.acme.my,app", false},
        {"com.gone.app\u2122", false},  // a symbol
        {"com.acme.app", false},        // installed
        {"com.acme.app.agent", false},  // inside an installed identifier's namespace
        {"com.acme.tool", false},       // parent of an installed identifier
        {"com.acme.apps", true},        // only shares the start of a piece
        {"com.apple.gone", false},
        {"com.Apple.gone", false},
        {"org.swift.swiftpm", false},
        {"com.breakpad.crash", false},
        {"org.cups.printers", false},
        {"org.webkit.nightly", false},
        {"com.github.atom.shell", false},
        {"org.python.python", false},
        {"org.nodejs.node", false},
        {"com.oracle.javafx", false},  // the java prefix has no dot after it
        {"com.oracle.other", true},
        {"com.gone.cli", false},
        {"com.gone.tool-cli", false},
        {"com.gone.xcli", false},
        {"com.gone.abcdcli", true},  // seven characters
        {"com.cli.gone", false},
        {"cli.gone.app", false},  // the first part is not allowed anyway
    };
    // Vendors are left empty, so the installed com.acme.app does not shield all of com.acme:
    // com.acme.apps can still be an orphan.
    for (const OrphanCase& c : cases) {
        EXPECT_EQ(app_leftovers::isOrphan(c.identifier, installed, {}, {}), c.orphan) << c.identifier;
    }
}

TEST(OrphanRulesTest, TiesToInstalledIdentifiersFollowWholePieces) {
    // Neighbours that sort between an identifier and its "." namespace must
    // neither hide nor fake a tie.
    const Words installed = {"com.solo.tool-x", "com.solo.toolbox", "com.solo.tool.helper.x", "com.deep.a.b.c"};
    // In byte order "-" comes before "." and letters come after it, so the set holds tool-x, then
    // tool.helper.x, then toolbox. A search that looked only at the entry next to com.solo.tool
    // would meet tool-x and miss the installed identifier below it.
    const OrphanCase cases[] = {
        {"com.solo.tool", false},         // an installed identifier lies below it
        {"com.solo.tool.helper", false},  // ... two pieces down
        {"com.solo.tool-x.more", false},  // below an installed identifier
        {"com.solo.too", true},
        {"com.solo.toolbox2", true},
        {"com.solo.tool-", true},
        {"com.deep.a", false},
        {"com.deep.a.b.c.d", false},
        {"com.deep.ab", true},
    };
    for (const OrphanCase& c : cases) {
        EXPECT_EQ(app_leftovers::isOrphan(c.identifier, installed, {}, {}), c.orphan) << c.identifier;
    }
}

TEST(OrphanRulesTest, InstalledVendorsAndRelatedWordsStopAnIdentifier) {
    const Words vendors = {"com.example"};
    // The two lengths lie on either side of a limit: "write" must equal a whole piece, while
    // "writer" may also turn up inside the pieces joined without dots. "writ" and "erapp" join to
    // "writerapp", which holds it; "rewriteapp" holds only "write".
    const Words related = {"write", "writer"};  // five and six characters
    const OrphanCase cases[] = {
        {"com.example.old", false},
        {"COM.EXAMPLE.Other", false},
        {"com.examples.old", true},
        {"com.other.write", false},      // a five-character word as a whole part
        {"com.other.rewrite", true},     // ... but not inside one
        {"com.other.mywriterapp", false},  // a six-character word inside the joined parts
        {"com.writ.erapp", false},       // ... even across parts
        {"com.other.rewriteapp", true},
    };
    // Nothing is installed here, so a false can come only from the vendor or from a related word.
    for (const OrphanCase& c : cases) {
        EXPECT_EQ(app_leftovers::isOrphan(c.identifier, {}, vendors, related), c.orphan) << c.identifier;
    }
}

// Searches the fixture's home with Writer Pro, com.example.writer, as the only installed app. The
// vendor com.example and the words "example", "writer" and "writerpro" therefore rule out
// leftovers in the tests below; `skip` names the paths the search must leave alone.
class OrphanFinderTest : public testing::LibraryFixture {
protected:
    std::vector<Leftover> find(const std::vector<std::string>& skip = {}) const {
        return app_leftovers::orphans({"com.example.writer"}, {"Writer Pro"}, home.str(), skip);
    }
};

TEST_F(OrphanFinderTest, WorkedExampleInPreferences) {
    // Only com.acme.notes passes each rule: com.example.old shares the installed vendor, writerpro
    // and mywriterapp contain related words, sqlite-cli is a tool name, and notes has too few
    // pieces.
    for (const char* relative : {"Preferences/com.acme.notes.plist", "Preferences/com.example.old.plist",
                                 "Preferences/com.other.writerpro.plist", "Preferences/com.other.mywriterapp.plist",
                                 "Preferences/net.acme.sqlite-cli.plist", "Preferences/notes.plist"}) {
        make(relative);
    }
    EXPECT_EQ(find(), (std::vector<Leftover>{
                          {lib("Preferences/com.acme.notes.plist"), Kind::preferences, "com.acme.notes"}}));
}

TEST_F(OrphanFinderTest, SearchesFourFoldersAndSortsByOwnerIgnoringCase) {
    for (const char* relative : {
             "Preferences/com.acme.notes.plist",
             "Preferences/com.Acme.b.plist",
             "Preferences/com.gone.one.txt",    // a preferences file must end in .plist
             "Preferences/com.gone.two.PLIST",  // ... exactly
             "Preferences/com.example.writer.plist",
             "Saved Application State/com.gone.state.savedState/",
             "Saved Application State/com.gone.nostate/",
             "Application Support/com.acme.c/",
             "Application Support/com.example.writer/",
             "Application Support/Writer Pro/",
             "WebKit/com.acme.gone.binarycookies",
             "WebKit/com.acme.notes/",
             "Caches/com.acme.cached/",  // not a searched folder
         }) {
        make(relative);
    }
    // Entries of the four folders are merged into one order by owner, so a WebKit item stands
    // between one from Application Support and one from Preferences. The owner is the file name
    // without its known ending, in its original case; the path keeps the ending.
    const std::vector<Leftover> expected = {
        {lib("Preferences/com.Acme.b.plist"), Kind::preferences, "com.Acme.b"},
        {lib("Application Support/com.acme.c"), Kind::support, "com.acme.c"},
        {lib("WebKit/com.acme.gone.binarycookies"), Kind::webData, "com.acme.gone"},
        {lib("Preferences/com.acme.notes.plist"), Kind::preferences, "com.acme.notes"},
        {lib("WebKit/com.acme.notes"), Kind::webData, "com.acme.notes"},
        {lib("Saved Application State/com.gone.state.savedState"), Kind::savedState, "com.gone.state"},
    };
    EXPECT_EQ(find(), expected);
}

TEST_F(OrphanFinderTest, LockedFoldersAreSkipped) {
    make("Preferences/com.acme.notes.plist");
    make("Application Support/com.acme.c/");
    // Locking Library covers the folders below it, so both leftovers disappear; locking
    // Preferences alone leaves the one in Application Support.
    EXPECT_TRUE(find({home.str() + "/Library"}).empty());
    EXPECT_EQ(find({lib("Preferences")}),
              (std::vector<Leftover>{{lib("Application Support/com.acme.c"), Kind::support, "com.acme.c"}}));
    EXPECT_EQ(find({lib("Pref")}).size(), 2u);  // only the whole name locks
}

TEST_F(OrphanFinderTest, AMissingLibraryGivesNothing) { EXPECT_TRUE(find().empty()); }

}  // namespace
}  // namespace kelvo
