#include "KelvoMCPBridge/app_launcher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kelvo::bridge {
namespace {

// In a forked child: standard streams on /dev/null, so nothing the app or the
// launcher prints reaches the agent's channel.
void quiet_streams() {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0) _exit(127);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
    if (null > 2) ::close(null);
}

void wait_for(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::optional<std::filesystem::path> enclosingApp(const std::filesystem::path& executable) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(executable, error);
    if (error) return std::nullopt;
    const std::filesystem::path app = resolved.parent_path().parent_path().parent_path();
    if (app.extension() != ".app" || resolved.parent_path().filename() != "MacOS" ||
        resolved.parent_path().parent_path().filename() != "Contents") {
        return std::nullopt;
    }
    return app;
}

void launchApp() {
    const auto app = enclosingApp("/proc/self/exe");
    const std::string program = app ? (*app / "Contents/MacOS/Kelvo").string() : std::string("gtk-launch");
    const std::string argument(app ? kBackgroundArgument : kDesktopId);
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};

    const pid_t child = ::fork();
    if (child < 0) return;
    if (child == 0) {
        quiet_streams();
        if (!app) {
            ::execvp(arguments[0], arguments);
            _exit(127);
        }
        // The app gets its own session and is left to init by a second fork,
        // so it outlives the bridge and never becomes its zombie.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execv(arguments[0], arguments);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    wait_for(child);
}

}  // namespace kelvo::bridge
