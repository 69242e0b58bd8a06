// The system Trash mover against the freedesktop.org Trash of the scratch
// XDG_DATA_HOME, checked with trash-cli as any other tool would see it.

#include "engine/trash/system_trash.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "engine/engine.h"
#include "platform/trash_location.h"
#include "test-support/scratch_dir.h"

namespace kelvo::trash {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::read_file;
using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

// XDG_DATA_HOME must be set before any test here runs: getenv gives null for an unset variable,
// and a path cannot be built from null.
fs::path trash_root() { return fs::path(std::getenv("XDG_DATA_HOME")) / "Trash"; }

// Runs trash-list through the shell and gathers its standard output, with its error text dropped.
// An empty result can also mean that the command did not run, so absence from it proves something
// only once the command is known to exist.
std::string trash_list() {
    std::string out;
    FILE* pipe = ::popen("trash-list 2>/dev/null", "r");
    if (!pipe) return out;
    // fgets fills at most 4095 bytes and a terminator, so a longer line arrives in pieces that the
    // appends join again.
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    ::pclose(pipe);
    return out;
}

// The space and the percent sign in the name tell the two spellings apart: the entry under files
// keeps the raw name, while the record's Path is percent-encoded, "report 100%.txt" becoming
// "report%20100%25.txt".
TEST(SystemTrash, MovesIntoTheHomeTrashWithItsRecord) {
    ScratchDir dir;
    const fs::path item = dir / "report 100%.txt";
    write_file(item, "keep me");
    SystemTrash trash;
    const auto moved = trash.trash(item.string());
    ASSERT_TRUE(moved) << moved.error().message;
    EXPECT_EQ(*moved, (trash_root() / "files" / "report 100%.txt").string());
    EXPECT_FALSE(fs::exists(item));
    EXPECT_EQ(read_file(*moved), "keep me");
    const std::string info = read_file(trash_root() / "info" / "report 100%.txt.trashinfo");
    EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=")) << info;
    // The slash before the name and the line break after it pin the whole last component, and
    // DeletionDate has to be the very next line.
    EXPECT_NE(info.find("/report%20100%25.txt\nDeletionDate="), std::string::npos) << info;

    // A second item of the same name gets a name of its own.
    write_file(item, "second");
    // The path is the same as before while the first item is still in the Trash, so the mover must
    // pick another name and leave the first item's contents alone.
    const auto again = trash.trash(item.string());
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *moved);
    EXPECT_EQ(read_file(*again), "second");
    EXPECT_EQ(read_file(*moved), "keep me");
}

// In std::filesystem the filename of "folder-a/" is empty and that of "folder-b/." is ".", so the
// entry's name cannot simply be read off the path as given.
TEST(SystemTrash, AFolderGivenWithATrailingSeparatorKeepsItsName) {
    ScratchDir dir;
    SystemTrash trash;
    for (const char* spelling : {"folder-a/", "folder-b/."}) {
        // Both folder names are 8 bytes long, so the cut drops "/" from the first spelling and
        // "/." from the second.
        const std::string name = std::string(spelling).substr(0, 8);
        write_file(dir / name / "inside", "x");
        const auto moved = trash.trash((dir / spelling).string());
        ASSERT_TRUE(moved) << moved.error().message;
        EXPECT_EQ(fs::path(*moved).filename(), name);
        EXPECT_EQ(read_file(fs::path(*moved) / "inside"), "x");
    }
}

// The error carries the system's own text and number for a missing entry, which callers can show
// as it is.
TEST(SystemTrash, FailuresSayWhy) {
    ScratchDir dir;
    SystemTrash trash;
    const auto missing = trash.trash((dir / "missing").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");
}

// The bytes FF and FE occur nowhere in valid UTF-8. The entry and its record's file name keep them
// raw; only the Path inside the record encodes them, as %FF%FE.
TEST(SystemTrash, ANameThatIsNotUtf8IsTrashedUnderItsOwnBytes) {
    ScratchDir dir;
    SystemTrash trash;
    write_file(dir / "bad\xFF\xFEname", "x");
    const auto moved = trash.trash((dir / "bad\xFF\xFEname").string());
    ASSERT_TRUE(moved) << moved.error().message;
    EXPECT_EQ(fs::path(*moved).filename(), "bad\xFF\xFEname");
    EXPECT_EQ(read_file(*moved), "x");
    // The item lies at Trash/files/name, so two steps up lead to the Trash folder that also holds
    // info.
    const fs::path info = fs::path(*moved).parent_path().parent_path() / "info" / "bad\xFF\xFEname.trashinfo";
    EXPECT_NE(read_file(info).find("/bad%FF%FEname\n"), std::string::npos) << read_file(info);
}

// Names up to the longest a file system holds go to the Trash under a
// shortened name that keeps the extension, and come back under their own.
TEST(SystemTrash, TheLongestNamesAreTrashedAndPutBack) {
    ScratchDir dir;
    const fs::path home = dir / "home";
    // The lengths are 250, 255 and 235 + 2 + 11 + 7 = 255 bytes. Each fits a file system's 255 by
    // itself but not with the 10 bytes of ".trashinfo" added, so none can keep its full name in
    // the Trash.
    std::vector<std::string> names = {std::string(246, 'a') + ".txt", std::string(255, 'b'),
                                      std::string(235, 'c') + "\xC3\xA9" + std::string(11, '-') + ".tar.gz"};  // a character across the cut
    std::vector<std::string> paths;
    for (const auto& name : names) {
        // The contents are the name's first four letters, "aaaa", "bbbb" or "cccc", so items
        // swapped on the way back would show.
        write_file(home / name, name.substr(0, 4));
        paths.push_back((home / name).string());
    }
    auto engine = Engine::create(home.string(), (dir / "data").string(), std::make_unique<SystemTrash>());
    ASSERT_TRUE(engine);
    std::vector<PlanRequest> requests;
    for (const auto& p : paths) requests.push_back({p, std::nullopt, 1});
    auto made = (*engine)->make_plan(requests, "app");
    const auto report = (*engine)->execute(made.plan.id, *(*engine)->confirm(made.plan.id));
    ASSERT_TRUE(report);
    ASSERT_EQ(report->moved.size(), names.size()) << report->skipped.front().reason;
    for (const auto& moved : report->moved) {
        const std::string trash_name = fs::path(moved.trashed).filename();
        // The record's file name is the longer of the two, which leaves the entry itself at most
        // 255 - 10 = 245 bytes.
        EXPECT_LE(trash_name.size() + std::string_view(".trashinfo").size(), 255u);
        // extension() takes only what follows the last dot, so the third name is held to ".gz"
        // rather than ".tar.gz", and the second must gain no extension.
        EXPECT_EQ(fs::path(trash_name).extension(), fs::path(moved.original).extension());
        const std::string info = read_file(trash_root() / "info" / (trash_name + ".trashinfo"));
        // The record must hold the original name, not the shortened one. The first 200 bytes of
        // each name are plain letters and end before the accented character, so percent-encoding
        // does not alter them.
        EXPECT_NE(info.find(fs::path(moved.original).filename().string().substr(0, 200)), std::string::npos);
    }
    const auto back = (*engine)->restore(report->batch_id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->restored.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(read_file(paths[i]), names[i].substr(0, 4));
}

// A device's own Trash folder is used only when nobody else can reach into it.
TEST(DeviceTrash, OnlyAPrivateFolderOfThisUserIsUsed) {
    const uid_t uid = ::getuid();
    // The freedesktop.org Trash has two places on a device: ".Trash-uid" at its top, and a folder
    // named by the uid inside a ".Trash" shared by all users.
    const std::string own = ".Trash-" + std::to_string(uid);
    const std::string shared_own = ".Trash/" + std::to_string(uid);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> arrange;
        std::string chosen;  // relative to the top folder; empty: refused
    };
    // The two places fail differently. A shared .Trash that is a link, lacks the sticky bit or
    // holds an open user folder is passed over for the user's own folder; an own folder that is a
    // link or open to all is refused, with nothing left to fall back on.
    const std::vector<Case> cases = {
        {"nothing there yet", [](const fs::path&) {}, own},
        {"own folder, private", [&](const fs::path& top) { fs::create_directory(top / own); fs::permissions(top / own, fs::perms::owner_all); }, own},
        {"own folder open to all", [&](const fs::path& top) { fs::create_directory(top / own); fs::permissions(top / own, fs::perms::all); }, ""},
        {"a link in its place", [&](const fs::path& top) { fs::create_directory(top / "elsewhere"); fs::create_directory_symlink(top / "elsewhere", top / own); }, ""},
        {"shared sticky .Trash", [&](const fs::path& top) { fs::create_directory(top / ".Trash"); fs::permissions(top / ".Trash", fs::perms::all | fs::perms::sticky_bit); }, shared_own},
        {"shared .Trash without sticky bit", [&](const fs::path& top) { fs::create_directory(top / ".Trash"); fs::permissions(top / ".Trash", fs::perms::all); }, own},
        {"shared .Trash as a link", [&](const fs::path& top) {
             // The link's target has the mode that a real .Trash is accepted with, so being a link
             // is the only thing that rules it out.
             fs::create_directory(top / "sticky");
             fs::permissions(top / "sticky", fs::perms::all | fs::perms::sticky_bit);
             fs::create_directory_symlink(top / "sticky", top / ".Trash");
         }, own},
        {"own folder in the shared .Trash open to all", [&](const fs::path& top) {
             // The outer folder is acceptable here, so the mode of the inner one alone decides.
             // Modes are set explicitly because the umask trims those of newly made folders.
             fs::create_directories(top / shared_own);
             fs::permissions(top / ".Trash", fs::perms::all | fs::perms::sticky_bit);
             fs::permissions(top / shared_own, fs::perms::all);
         }, own},
    };
    for (const Case& c : cases) {
        // A fresh top folder for each case, so nothing arranged by one is seen by the next.
        ScratchDir top;
        c.arrange(top.path());
        const auto root = platform::device_trash_root(top.str(), uid);
        if (c.chosen.empty()) {
            ASSERT_FALSE(root) << c.what;
            EXPECT_NE(root.error().message.find("is not a private folder of this user"), std::string::npos) << c.what;
        } else {
            ASSERT_TRUE(root) << c.what << ": " << root.error().message;
            EXPECT_EQ(*root, (top / c.chosen).string()) << c.what;
        }
    }
    if (uid == 0) {  // another user's folder can be made only as root
        ScratchDir top;
        fs::create_directory(top / own);
        // The mode is the accepted one, which leaves the foreign owner as the only reason to
        // refuse.
        fs::permissions(top / own, fs::perms::owner_all);
        ASSERT_EQ(::chown((top / own).c_str(), 4242, 4242), 0);
        EXPECT_FALSE(platform::device_trash_root(top.str(), uid));
    }
}

// The whole road: a plan of real files goes to the Trash that trash-list
// reads, shows in the history and comes back intact.
TEST(SystemTrash, PlanToTrashListAndBack) {
    // Checked first because trash_list hides the shell's complaint about a missing command, and
    // the absence checks at the end would then pass on empty output.
    ASSERT_EQ(std::system("command -v trash-list >/dev/null"), 0) << "trash-list (Debian package trash-cli) is needed";
    ScratchDir dir;
    const fs::path home = dir / "home";
    const fs::path cache = home / "Library" / "Caches" / "com.example.app";
    write_file(cache / "blob.bin", std::string(10000, 'x'));
    write_file(home / "Downloads" / "caf\xC3\xA9 setup.iso", "installer");
    auto engine = Engine::create(home.string(), (dir / "data").string(), std::make_unique<SystemTrash>());
    ASSERT_TRUE(engine);
    const std::string folder = cache.string(), iso = (home / "Downloads" / "caf\xC3\xA9 setup.iso").string();
    // The sizes match the files written above: 10000 bytes in the folder and the 9 of "installer".
    auto made = (*engine)->make_plan({{folder, "caches", 10000}, {iso, "installers", 9}}, "app");
    ASSERT_EQ(made.plan.items.size(), 2u);
    const auto token = (*engine)->confirm(made.plan.id);
    // execute takes the token that confirm gave for this same plan, so the order is plan, confirm,
    // execute.
    const auto report = (*engine)->execute(made.plan.id, *token);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->moved.size(), 2u) << (report->skipped.empty() ? "" : report->skipped[0].reason);

    const std::string listed = trash_list();
    // The space before and the line break after frame the full path, so the folder has to be
    // listed itself; a line for blob.bin inside it would not match.
    EXPECT_NE(listed.find(" " + folder + "\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find(" " + iso + "\n"), std::string::npos) << listed;

    const auto history = (*engine)->batches();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].restorable, 2u);

    const auto back = (*engine)->restore(report->batch_id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->restored.size(), 2u);
    EXPECT_EQ(read_file(cache / "blob.bin"), std::string(10000, 'x'));
    EXPECT_EQ(read_file(iso), "installer");
    // SystemTrash::put_back drops an item's record once it is Placed, so trash-list must name
    // neither path any more, here searched for without the frame.
    const std::string after = trash_list();
    EXPECT_EQ(after.find(folder), std::string::npos) << after;
    EXPECT_EQ(after.find(iso), std::string::npos) << after;
}

}  // namespace
}  // namespace kelvo::trash
