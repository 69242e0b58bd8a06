/*
 * Checks the folder search for a resource bundle and the string lookup on what it finds. One test
 * compares the candidate list as plain paths; the others build an app tree in a scratch folder,
 * run find on it and ask the result for strings. Together they pin the order of the folders and
 * the rule that a lookup without a translation gives back its key.
 */
#include "KelvoKit/KelvoCore/resource_bundle.h"

#include <gtest/gtest.h>

#include "test-support/scratch_dir.h"

namespace kelvo::kit {
namespace {

using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

constexpr const char* kName = "KelvoKit_KelvoCore.bundle";

// An app folder: Kelvo.app/Contents/{MacOS,Frameworks,Resources}.
struct AppLayout {
    // Must stay above locations: members are initialized in declaration order, and locations is
    // built from root's path.
    ScratchDir root;
    ResourceLocations locations{root / "Kelvo.app/Contents/MacOS",
                                root / "Kelvo.app/Contents/Frameworks/libKelvoKit.so"};
};

TEST(ResourceBundleTest, CandidatesInOrder) {
    const std::filesystem::path exe = "/a/MacOS";
    const std::filesystem::path lib = "/b/Frameworks/libKelvoKit.so";
    const auto folders = ResourceBundle::candidates({exe, lib});
    const std::vector<std::filesystem::path> expected{
        "/a/MacOS", "/a/Resources", "/b/Resources", "/b/Frameworks", "/b"};
    EXPECT_EQ(folders, expected);
    // Without an executable folder its two candidates drop out, which leaves the three derived
    // from the library's path.
    EXPECT_EQ(ResourceBundle::candidates({std::nullopt, lib}).size(), 3u);
}

TEST(ResourceBundleTest, FirstFolderThatHoldsTheBundleWins) {
    AppLayout app;
    // Only beside the library's folder: the fifth candidate.
    write_file(app.root / "Kelvo.app/Contents" / kName / "de.lproj/Localizable.json", R"({"Videos": "Filme"})");
    const ResourceBundle fifth = ResourceBundle::find(kName, app.locations);
    ASSERT_TRUE(fifth.location());
    EXPECT_EQ(*fifth.location(), app.root / "Kelvo.app/Contents" / kName);
    EXPECT_EQ(fifth.localizedString("Videos", "de"), "Filme");
    EXPECT_EQ(fifth.localizedString("Unsure", "de"), "Unsure");
    EXPECT_EQ(fifth.localizedString("Videos", "fr"), "Videos");

    // The app's resources come earlier.
    std::filesystem::create_directories(app.root / "Kelvo.app/Contents/Resources" / kName);
    // In this layout the second and third candidates are both Contents/Resources, so an empty
    // bundle folder there already beats the fifth. The search has to run again because the earlier
    // result was found before this folder existed.
    EXPECT_EQ(ResourceBundle::find(kName, app.locations).location()->filename(), kName);
    EXPECT_EQ(ResourceBundle::find(kName, app.locations).location()->parent_path().filename(), "Resources");
}

TEST(ResourceBundleTest, NoBundleGivesEnglish) {
    AppLayout app;
    // A file of that name is not a bundle.
    write_file(app.root / "Kelvo.app/Contents/MacOS" / kName, "x");
    const ResourceBundle none = ResourceBundle::find(kName, app.locations);
    EXPECT_FALSE(none.location());
    EXPECT_EQ(none.localizedString("On This Day", "de"), "On This Day");
}

}  // namespace
}  // namespace kelvo::kit
