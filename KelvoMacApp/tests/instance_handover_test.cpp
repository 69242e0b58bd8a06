// A second start hands over to the running app: a plain one shows its
// window, a background one doesn't; a socket left behind is replaced. Peers
// that hold their connection or never end their line are dropped, and the
// socket lives only in a runtime folder of this user's alone.
#include <gtest/gtest.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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
    testing::waitUntil([&] { return done.load(); }, 60'000);
    starter.join();
    return taken;
}

// A client that connects and then does only what the test says.
int connectRaw(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.toStdString();
    name.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The app has closed its end: the client reads the end of the stream.
bool closedByTheApp(int fd) {
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

class RuntimeFolder {
public:
    RuntimeFolder() {
        if (const char* saved = std::getenv("XDG_RUNTIME_DIR")) saved_ = saved;
    }
    ~RuntimeFolder() {
        if (saved_) {
            ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }

private:
    std::optional<std::string> saved_;
};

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
    testing::waitUntil([&] { return shown == 1; }, 60'000);
    EXPECT_EQ(shown, 1);
}

// A thousand held connections used to keep a thousand descriptors open until
// the app died of "Too many open files"; a line without end filled memory.
TEST(InstanceHandover, HeldConnectionsAndEndlessLinesAreDroppedAndStartsStillGetThrough) {
    QTemporaryDir folder;
    const QString path = folder.filePath("kelvo.socket");
    int shown = 0;
    InstanceHandover running;
    ASSERT_TRUE(running.listen(path, [&] { ++shown; }));

    const int endless = connectRaw(path);
    ASSERT_GE(endless, 0);
    std::vector<int> held;
    for (int i = 0; i < 64; ++i) {
        held.push_back(connectRaw(path));  // -1 once the backlog is full
        testing::drainEvents();
    }
    const std::string chunk(65'536, 'x');
    for (int i = 0; i < 16; ++i) (void)::send(endless, chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL);

    const bool allDropped = testing::waitUntil(
        [&] {
            for (int fd : held)
                if (fd >= 0 && !closedByTheApp(fd)) return false;
            return closedByTheApp(endless);
        },
        60'000);
    EXPECT_TRUE(allDropped);
    EXPECT_TRUE(handOverFromAnotherProcess(path, StartKind::plain));
    testing::waitUntil([&] { return shown == 1; }, 60'000);
    EXPECT_EQ(shown, 1);
    for (int fd : held)
        if (fd >= 0) ::close(fd);
    ::close(endless);
}

// Something else listening at the path that doesn't answer as the app does
// (another program, or another user where the folder is shared) never makes
// a start exit.
TEST(InstanceHandover, AListenerThatIsNotTheAppTakesNoStart) {
    QTemporaryDir folder;
    const QString path = folder.filePath("kelvo.socket");
    QLocalServer planted;
    ASSERT_TRUE(planted.listen(path));
    QObject::connect(&planted, &QLocalServer::newConnection, &planted, [&] {
        while (QLocalSocket* peer = planted.nextPendingConnection()) peer->write("sure\n");
    });
    EXPECT_FALSE(handOverFromAnotherProcess(path, StartKind::plain));
}

TEST(InstanceHandover, TheStartKindAndTheSocketsPlace) {
    EXPECT_EQ(InstanceHandover::startKind({"Kelvo", "--background"}), StartKind::background);
    EXPECT_EQ(InstanceHandover::startKind({"Kelvo"}), StartKind::plain);

    RuntimeFolder restores;
    QTemporaryDir scratch;
    const std::filesystem::path root = scratch.path().toStdString();
    const std::filesystem::path own = root / "own", open = root / "open", linked = root / "linked";
    std::filesystem::create_directory(own);
    std::filesystem::create_directory(open);
    ::chmod(own.c_str(), 0700);
    ::chmod(open.c_str(), 0755);
    std::filesystem::create_symlink(own, linked);
    const std::string data = "/home/a/.local/share/Kelvo";
    const struct {
        std::optional<std::filesystem::path> runtime;
        std::optional<std::string> dataDir;
        bool hasPlace;
    } cases[] = {
        {own, data, true},
        {std::nullopt, data, false},
        {own, std::nullopt, false},
        {open, data, false},
        {linked, data, false},
        {root / "missing", data, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runtime ? c.runtime->string() : "no runtime folder");
        if (c.runtime) {
            ::setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        const auto place = InstanceHandover::socketPath(c.dataDir);
        EXPECT_EQ(place.has_value(), c.hasPlace) << (place ? place->toStdString() : place.error());
    }

    ::setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
    auto a = InstanceHandover::socketPath(std::string("/home/a/.local/share/Kelvo"));
    auto b = InstanceHandover::socketPath(std::string("/home/b/.local/share/Kelvo"));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->startsWith(QString::fromStdString(own.string() + "/kelvo-"))) << a->toStdString();
    EXPECT_NE(*a, *b) << "one app per data folder";
}

}  // namespace
}  // namespace kelvo::app
