/*
 * Prepares the private folder an agent runs in and checks that it really is this user's own. The
 * one-argument form picks the base; the other creates the folder, opens it and does its checks on
 * the open descriptor, so a swap of the path between the checks can't change what is judged.
 * Failures come back as a sentence for the person.
 */
#include "KelvoMacApp/model/sidekick/agent_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/app_support.h"

namespace kelvo::app {

namespace fs = std::filesystem;

namespace {

std::unexpected<std::string> refused(const fs::path& folder, const std::string& why) {
    return std::unexpected("Kelvo can't run the agent in " + folder.string() + ": " + why + ".");
}

}  // namespace

std::expected<fs::path, std::string> agentWorkingFolder(SidekickProvider provider, const fs::path& base) {
    const fs::path folder = base / ("kelvo-sidekick-" + std::string(provider.rawValue()));
    std::error_code error;
    // A failure here isn't reported by itself: without the base, mkdir fails and gives the reason.
    fs::create_directories(base, error);
    // A folder left from an earlier run is fine at this point; the checks below decide whether it
    // can be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return refused(folder, std::strerror(errno));
    // The folder itself is opened without following a link, and judged by
    // what was opened.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Kept before lstat can overwrite errno. A link can show up as either code, so lstat tells
        // it from a plain file.
        const int why = errno;
        struct stat entry {};
        if ((why == ELOOP || why == ENOTDIR) && ::lstat(folder.c_str(), &entry) == 0)
            return refused(folder, S_ISLNK(entry.st_mode) ? "it is a link" : "it isn't a folder");
        return refused(folder, std::strerror(why));
    }
    struct stat info {};
    std::string problem;
    if (::fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
    } else if (info.st_uid != ::geteuid()) {
        // The owner is checked before the mode, so only the user's own folder is ever changed. One
        // with mode 0755 is set to 0700 and accepted.
        problem = "it belongs to another user";
    } else if ((info.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
        problem = std::string("it can't be made private (") + std::strerror(errno) + ")";
    }
    ::close(fd);
    if (!problem.empty()) return refused(folder, problem);
    return folder;
}

std::expected<fs::path, std::string> agentWorkingFolder(SidekickProvider provider) {
    // A relative path is passed over. If the folder here is refused, that error is returned and
    // the data folder isn't tried.
    if (auto runtime = platform::environment_value("XDG_RUNTIME_DIR"); runtime && fs::path(*runtime).is_absolute())
        return agentWorkingFolder(provider, *runtime);
    if (auto data = platform::kelvo_data_dir()) return agentWorkingFolder(provider, *data);
    return std::unexpected(std::string("Kelvo can't run the agent: there is no folder to run it in."));
}

}  // namespace kelvo::app
