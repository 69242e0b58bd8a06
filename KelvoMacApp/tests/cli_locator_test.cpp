// Finding an agent's program in a home folder built for the test.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "KelvoMacApp/model/sidekick/cli_locator.h"
#include "test-support/scratch_dir.h"

namespace kelvo::app {
namespace {

namespace fs = std::filesystem;

// A name no real installation holds in the system folders.
constexpr std::string_view kProgram = "kelvo-fake-agent";

// Writes a one-line shell script named kProgram into the folder and returns its full path, which
// the tests compare with the locator's answer. The chmod sets the exact mode whatever the umask
// is; 0755 makes the file executable, and a test passes 0644 to get one that is not.
fs::path program(const fs::path& folder, mode_t mode = 0755) {
    fs::path file = folder / kProgram;
    testing::write_file(file, "#!/bin/sh\n");
    ::chmod(file.c_str(), mode);
    return file;
}

// Earlier programs stay in place while each step adds one in a folder with higher rank, so every
// new answer proves precedence and not mere presence: nvm, then .codex/bin, .claude/local and
// .local/bin.
TEST(CLILocator, FoldersAreTriedInOrderBeforeNvm) {
    testing::ScratchDir home;
    fs::path nvm = home / ".nvm/versions/node/v20.10.0/bin";
    program(nvm);
    EXPECT_EQ(CLILocator::path(kProgram, home.path()), (nvm / kProgram).string());
    fs::path codex = program(home / ".codex/bin");
    EXPECT_EQ(CLILocator::path(kProgram, home.path()), codex.string());
    fs::path claude = program(home / ".claude/local");
    EXPECT_EQ(CLILocator::path(kProgram, home.path()), claude.string());
    fs::path local = program(home / ".local/bin");
    EXPECT_EQ(CLILocator::path(kProgram, home.path()), local.string());

    auto folders = CLILocator::searchFolders("/h");
    ASSERT_GE(folders.size(), 4u);
    EXPECT_EQ(folders[0], fs::path("/h/.local/bin")) << "the person's own folder wins over the system's";
    // If /usr/local/bin were absent, the first find would give end(), which is less than nothing,
    // and the check would fail.
    EXPECT_LT(std::find(folders.begin(), folders.end(), "/usr/local/bin"),
              std::find(folders.begin(), folders.end(), "/usr/bin"));
}

TEST(CLILocator, NvmVersionsGoInDescendingTextOrder) {
    testing::ScratchDir home;
    program(home / ".nvm/versions/node/v20.10.0/bin");
    // Compared as text, '9' is greater than '2', so v9.11.2 comes before v20.10.0 in descending
    // order.
    fs::path old = program(home / ".nvm/versions/node/v9.11.2/bin");
    EXPECT_EQ(CLILocator::path(kProgram, home.path()), old.string()) << "\"v9\" sorts after \"v20\"";
}

TEST(CLILocator, SkipsWhatIsNotAnExecutableFile) {
    testing::ScratchDir home;
    program(home / ".local/bin", 0644);
    // A directory normally carries execute bits too, so a permission check alone would accept this
    // one.
    fs::create_directories(home / ".claude/local" / kProgram);
    EXPECT_EQ(CLILocator::path(kProgram, home.path()), std::nullopt);
    fs::path bun = program(home / ".bun/bin");
    EXPECT_EQ(CLILocator::path(kProgram, home.path()), bun.string());
    // A link to a program counts: npm installs its programs as links.
    fs::create_directories(home / ".local/bin");
    // create_symlink fails on a name that already exists, so the 0644 file has to go first.
    fs::remove(home / ".local/bin" / kProgram);
    fs::create_symlink(bun, home / ".local/bin" / kProgram);
    // The answer is the link's own path, not the path of the .bun program it points to.
    EXPECT_EQ(CLILocator::path(kProgram, home.path()), (home / ".local/bin" / kProgram).string());
    EXPECT_EQ(CLILocator::path("kelvo-no-such-agent", home.path()), std::nullopt);
}

TEST(CLILocator, UsesHomeFromTheEnvironment) {
    // With no home argument the locator falls back on HOME, so the program is placed there and
    // removed again at the end.
    fs::path local = program(fs::path(std::getenv("HOME")) / ".local/bin");
    EXPECT_EQ(CLILocator::path(kProgram), local.string());
    fs::remove(local);
}

}  // namespace
}  // namespace kelvo::app
