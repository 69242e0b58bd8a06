#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/security/portal_permissions.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

namespace fs = std::filesystem;
using P = PortalPermission;

// A missing file is not reported here: the text is then empty, and the comparison that uses it
// fails instead.
std::string listing() {
    std::ifstream in(std::string(KELVO_PLATFORM_SECURITY_TESTS_DIR) + "/data/flatpak_permissions.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PortalPermissions, GrantsOfACapturedListing) {
    // A warning on standard error comes interleaved with the rows.
    std::string output = "F: Can't load uri https://flathub.org/repo/flathub.flatpakrepo\n" + listing();
    // Whole vectors are compared, so order and count matter too: a warning taken for a row would
    // fail this. An app with two permissions appears once for each.
    EXPECT_EQ(parse_permission_listing(output), (std::vector<PortalGrant>{
                                                    {"org.gnome.Snapshot", P::camera},
                                                    {"com.obsproject.Studio", P::microphone},
                                                    {"org.gnome.Maps", P::location},
                                                    {"com.slack.Slack", P::background},
                                                    {"com.example.Grabber", P::screenshot},
                                                    {"com.obsproject.Studio", P::screenCast},
                                                    {"com.rustdesk.RustDesk", P::remoteDesktop},
                                                }));
}

TEST(PortalPermissions, RowsThatGrantNothing) {
    // Each row is parsed alone, so that a failure names the row at fault. Only a known object, a
    // named app and a granting value together make a grant; "ask" is not yet a yes.
    for (const char* row : {
             "devices\tcamera\tcom.example.App\tno\t0x00",
             "devices\tcamera\tcom.example.App\task\t0x00",
             "devices\tcamera\t\tyes\t0x00",  // no app
             "location\tlocation\tcom.example.App\tNONE,0\t0x00",
             "location\tlocation\tcom.example.App\t\t0x00",
             "devices\tspeakers\tcom.example.App\tyes\t0x00",
             "devices\tcamera\tcom.example.App",  // cut short
             "Table   Object App Permissions Data",
         })
        EXPECT_TRUE(parse_permission_listing(row).empty()) << row;
    EXPECT_TRUE(parse_permission_listing("").empty());
}

TEST(PortalPermissions, StoreThroughTheRunner) {
    std::vector<std::string> asked;
    // Makes a runner that gives one fixed answer whatever it is asked. The answer is copied into
    // it, while asked is shared by reference and collects the calls of all the runners made here.
    auto answering = [&](std::optional<ToolAnswer> answer) -> ProgramRunner {
        return [&asked, answer](const std::string& path, const std::vector<std::string>& args, double) {
            asked.push_back(path + " " + args.at(0));
            return answer;
        };
    };
    auto grants = portal_grants(answering(ToolAnswer{0, "devices\tcamera\tcom.example.App\tyes\t0x00\n"}), 10);
    EXPECT_EQ(grants, (std::vector<PortalGrant>{{"com.example.App", P::camera}}));
    EXPECT_EQ(asked.front(), "/usr/bin/flatpak permissions");
    // A successful run without rows is an empty list, "nothing granted", which callers can tell
    // from nullopt, "not known".
    EXPECT_EQ(portal_grants(answering(ToolAnswer{0, ""}), 10), std::vector<PortalGrant>{});
    // Not installed, or no store to ask (no session bus), or out of time.
    EXPECT_EQ(portal_grants(answering(std::nullopt), 10), std::nullopt);
    EXPECT_EQ(portal_grants(answering(ToolAnswer{1, "error: The name is not activatable\n"}), 10), std::nullopt);
    // Status -1 has to give nullopt even though the output is empty, just as in the successful
    // case above.
    EXPECT_EQ(portal_grants(answering(ToolAnswer{-1, ""}), 10), std::nullopt);
}

TEST(PortalPermissions, AppFolderPersonalFirstThenSystem) {
    kelvo::testing::ScratchDir dir;
    std::string data = dir.str() + "/data", root = dir.str() + "/root";
    // The same app is installed in both places, so the first expectation shows which one wins.
    fs::create_directories(root + "/var/lib/flatpak/app/org.example.Both");
    fs::create_directories(data + "/flatpak/app/org.example.Both");
    fs::create_directories(root + "/var/lib/flatpak/app/org.example.System");
    fs::create_directories(root + "/var/lib/flatpak/app/..x");
    EXPECT_EQ(sandboxed_app_folder("org.example.Both", data, root), data + "/flatpak/app/org.example.Both");
    EXPECT_EQ(sandboxed_app_folder("org.example.System", data, root), root + "/var/lib/flatpak/app/org.example.System");
    EXPECT_EQ(sandboxed_app_folder("org.example.Gone", data, root), std::nullopt);
    // Joined to the app folder, "", "." and ".." name directories that do exist in this tree, so
    // an existence check alone would accept them. The name itself has to be rejected.
    for (const char* climbing : {"", "..", ".", "../../../etc"})
        EXPECT_EQ(sandboxed_app_folder(climbing, data, root), std::nullopt) << climbing;
}

}  // namespace
}  // namespace kelvo::platform
