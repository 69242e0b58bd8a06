/*
 * Ties an flock to an object that owns the lock file's descriptor. take() makes the folder, opens
 * and checks the file, then tries the lock; whichever step fails comes back as a Refusal.
 */
#include "KelvoMacApp/app/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/fs/file_io.h"

namespace kelvo::app {

std::expected<DataFolderLock, DataFolderLock::Refusal> DataFolderLock::take(const std::string& dataDir) {
    const auto unavailable = [](std::string text) {
        return std::unexpected(Refusal{Refusal::Kind::unavailable, std::move(text)});
    };
    if (auto made = create_dir_all(dataDir); !made) return unavailable(made.error().path + ": " + made.error().message);
    const std::string path = dataDir + "/" + kFileName;
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (!fd) return unavailable(path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return unavailable(path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return unavailable(path + ": not a regular file");
    // A signal only repeats the try. EWOULDBLOCK alone means that the lock is held through another
    // open of the file; other errors mean locking itself failed.
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return std::unexpected(Refusal{Refusal::Kind::heldElsewhere, path});
        return unavailable(path + ": " + std::strerror(errno));
    }
    return DataFolderLock(std::move(fd));
}

}  // namespace kelvo::app
