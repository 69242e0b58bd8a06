// A second start hands over to the running app: a plain one shows its
// window, a background one doesn't; a socket left behind is replaced.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "KelvoMacApp/app/instance_handover.h"
#include "KelvoMacApp/tests/event_loop.h"

namespace kelvo::app {
namespace {

bool handOverFromAnotherProcess(const QString& path, StartKind start) {
    std::atomic<bool> done{false};
    bool taken = false;
    std::thread starter([&] {
        taken = InstanceHandover::handOver(path, start);
        done = true;
    });
    testing::waitUntil([&] { return done.load(); });
    starter.join();
    return taken;
}

TEST(InstanceHandover, ALaterStartHandsOverAndOnlyAPlainOneShowsTheWindow) {
    QTemporaryDir folder;
    const QString path = folder.filePath("kelvo.socket");
    EXPECT_FALSE(InstanceHandover::handOver(path, StartKind::plain)) << "nobody runs yet";
    std::ofstream(path.toStdString()) << "left behind";

    int shown = 0;
    InstanceHandover running;
    ASSERT_TRUE(running.listen(path, [&] { ++shown; }));
    EXPECT_TRUE(handOverFromAnotherProcess(path, StartKind::background));
    testing::drainEvents();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(handOverFromAnotherProcess(path, StartKind::plain));
    testing::waitUntil([&] { return shown == 1; }, 1000);
    EXPECT_EQ(shown, 1);
}

TEST(InstanceHandover, TheStartKindAndTheSocketsPlace) {
    EXPECT_EQ(InstanceHandover::startKind({"Kelvo", "--background"}), StartKind::background);
    EXPECT_EQ(InstanceHandover::startKind({"Kelvo"}), StartKind::plain);
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> runtime = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(InstanceHandover::socketPath(std::string("/home/a/.local/share/Kelvo"))) << "no runtime folder";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_FALSE(InstanceHandover::socketPath(std::nullopt));
    auto a = InstanceHandover::socketPath(std::string("/home/a/.local/share/Kelvo"));
    auto b = InstanceHandover::socketPath(std::string("/home/b/.local/share/Kelvo"));
    if (runtime) {
        ::setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->startsWith("/run/user/1000/kelvo-")) << a->toStdString();
    EXPECT_NE(*a, *b) << "one app per data folder";
}

}  // namespace
}  // namespace kelvo::app
