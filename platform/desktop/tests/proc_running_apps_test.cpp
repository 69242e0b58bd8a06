#include "platform/desktop/proc_running_apps.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

namespace fs = std::filesystem;

// A copy of a system program inside a scratch app bundle, started with
// `arguments` (ignoring SIGTERM from its first instruction when asked: an
// ignored signal stays ignored across exec); killed and collected at the end.
class BundledProgram {
public:
    BundledProgram(const fs::path& bundle, const char* program, std::vector<std::string> arguments,
                   bool ignoresQuit = false) {
        const fs::path executable = bundle / "Contents/MacOS/Foo";
        fs::create_directories(executable.parent_path());
        fs::copy_file(program, executable, fs::copy_options::overwrite_existing);
        fs::permissions(executable, fs::perms::owner_all);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (ignoresQuit) ::signal(SIGTERM, SIG_IGN);
            std::vector<char*> argv{const_cast<char*>(executable.c_str())};
            for (auto& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(executable.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~BundledProgram() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Waits until the child has exec'ed the bundled program (its exe is inside).
void waitUntilRunning(ProcRunningApps& apps, const std::string& bundle) {
    for (int i = 0; i < 200 && apps.inside(bundle).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool endsWithin(const RunningProcess& process, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (process.ended()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return process.ended();
}

TEST(ProcRunningAppsTest, FindsTheBundlesProcessQuitsItAndSeesTheUncollectedEnd) {
    testing::ScratchDir scratch;
    const std::string bundle = (scratch / "Applications/Foo.app").string();
    BundledProgram foo(bundle, "/bin/sleep", {"30"});
    ProcRunningApps apps;
    waitUntilRunning(apps, bundle);

    auto running = apps.inside(bundle);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_FALSE(running[0]->ended());
    // A sibling whose name only begins like the bundle is another app.
    EXPECT_TRUE(apps.inside((scratch / "Applications/Foo").string()).empty());
    EXPECT_TRUE(apps.inside((scratch / "Applications/Foo.ap").string()).empty());

    running[0]->quit();
    // Not collected by its parent (this test) yet: a zombie has ended.
    EXPECT_TRUE(endsWithin(*running[0], std::chrono::seconds(5)));
    EXPECT_TRUE(apps.inside(bundle).empty());
}

TEST(ProcRunningAppsTest, AProgramThatIgnoresTheQuitRequestKeepsRunning) {
    testing::ScratchDir scratch;
    const std::string bundle = (scratch / "Applications/Bar.app").string();
    BundledProgram bar(bundle, "/bin/sleep", {"30"}, true);
    ProcRunningApps apps;
    waitUntilRunning(apps, bundle);

    auto running = apps.inside(bundle);
    ASSERT_EQ(running.size(), 1u);
    running[0]->quit();
    EXPECT_FALSE(endsWithin(*running[0], std::chrono::milliseconds(300)));
}

TEST(ProcRunningAppsTest, AHeldProcessIsNotConfusedWithItsNumbersNextOwner) {
    testing::ScratchDir scratch;
    const std::string bundle = (scratch / "Applications/Foo.app").string();
    ProcRunningApps apps;
    std::vector<std::unique_ptr<RunningProcess>> running;
    {
        BundledProgram foo(bundle, "/bin/sleep", {"30"});
        waitUntilRunning(apps, bundle);
        running = apps.inside(bundle);
        ASSERT_EQ(running.size(), 1u);
    }  // killed and collected: its number is free for reuse
    EXPECT_TRUE(running[0]->ended());
    running[0]->quit();  // reaches nobody
    EXPECT_TRUE(running[0]->ended());
}

}  // namespace
}  // namespace kelvo::platform
