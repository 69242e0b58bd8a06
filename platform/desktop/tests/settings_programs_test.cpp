/*
 * Checks that settings_program picks the earliest candidate its lookup finds, and that
 * find_program walks a colon-separated path in order. The first test stands a set of names in for
 * the installed programs, so its results do not depend on the machine. The second builds real
 * files in a scratch folder, because permissions and file kind decide its outcome.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/desktop/program_search.h"
#include "platform/desktop/settings_programs.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

namespace fs = std::filesystem;
using Panel = SettingsPanel;

// The set moves into the returned closure, so the lookup outlives the argument. A listed name gets
// a made-up path, gufw giving /usr/bin/gufw, whether or not that file exists.
ProgramLookup installed(std::set<std::string> names) {
    return [names = std::move(names)](std::string_view name) -> std::optional<std::string> {
        if (!names.contains(std::string(name))) return std::nullopt;
        return "/usr/bin/" + std::string(name);
    };
}

TEST(SettingsPrograms, FirstInstalledProgramPerPanel) {
    struct Case {
        Panel panel;
        std::set<std::string> programs;
        std::optional<ProgramLaunch> opened;
    };
    // The order inside a row plays no part: software-properties-gtk is written first in its row,
    // yet gnome-software wins because its candidate stands earlier in the table.
    const Case cases[] = {
        {Panel::firewall, {"gnome-control-center", "gufw", "systemsettings"}, ProgramLaunch{"/usr/bin/gufw", {}}},
        {Panel::firewall, {"systemsettings"}, ProgramLaunch{"/usr/bin/systemsettings", {"kcm_firewall"}}},
        {Panel::firewall, {"gnome-control-center"}, std::nullopt},  // GNOME has no firewall page
        {Panel::updates, {"software-properties-gtk", "gnome-software"},
         ProgramLaunch{"/usr/bin/gnome-software", {"--mode=updates"}}},
        {Panel::updates, {"plasma-discover"}, ProgramLaunch{"/usr/bin/plasma-discover", {"--mode", "update"}}},
        {Panel::diskEncryption, {"gnome-disks"}, ProgramLaunch{"/usr/bin/gnome-disks", {}}},
        {Panel::sharing, {"gnome-control-center"}, ProgramLaunch{"/usr/bin/gnome-control-center", {"sharing"}}},
        {Panel::users, {"gnome-control-center", "systemsettings"},
         ProgramLaunch{"/usr/bin/gnome-control-center", {"user-accounts"}}},
        {Panel::appPermissions, {"systemsettings"}, ProgramLaunch{"/usr/bin/systemsettings", {"kcm_flatpak"}}},
        {Panel::appPermissions, {"xfce4-settings-manager", "cinnamon-settings"}, std::nullopt},
        {Panel::users, {}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(settings_program(c.panel, installed(c.programs)), c.opened) << int(c.panel);
}

TEST(ProgramSearch, ExecutableRegularFilesInPathOrder) {
    kelvo::testing::ScratchDir dir;
    auto make = [&](const std::string& path, fs::perms perms) {
        kelvo::testing::write_file(path, "#!/bin/sh\n");
        fs::permissions(path, perms);
    };
    make(dir.str() + "/a/plain", fs::perms::owner_read);  // not executable
    make(dir.str() + "/b/plain", fs::perms::owner_all);
    make(dir.str() + "/a/tool", fs::perms::owner_all);
    make(dir.str() + "/b/tool", fs::perms::owner_all);
    fs::create_directories(dir.str() + "/a/folder");
    // A folder that does not exist and an empty entry between the two colons come first; neither
    // may end the search before it reaches a and b.
    std::string path = dir.str() + "/missing::" + dir.str() + "/a:" + dir.str() + "/b";
    EXPECT_EQ(find_program("tool", path), dir.str() + "/a/tool");
    EXPECT_EQ(find_program("plain", path), dir.str() + "/b/plain");
    EXPECT_EQ(find_program("folder", path), std::nullopt);
    EXPECT_EQ(find_program("nothing", path), std::nullopt);
    // An executable a/tool does exist under this folder, yet a name with a slash must find
    // nothing.
    EXPECT_EQ(find_program("a/tool", dir.str()), std::nullopt);
    EXPECT_EQ(find_program("", path), std::nullopt);
}

}  // namespace
}  // namespace kelvo::platform
