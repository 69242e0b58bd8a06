/*
 * Resolves relative paths piece by piece from one open root descriptor and does the library's file
 * work through the descriptors it finds. Public calls lock mutex_, then parent() checks the path,
 * splits off the last piece and has folder() open or reuse the folder above it. The system call
 * then names only that last piece. Resolved folders stay open in folders_, so a later path through
 * them costs no new walk, and status() recovers when such a folder was removed meanwhile.
 */
#include "platform/photos/library_root.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kelvo::platform {

namespace {

// O_NOFOLLOW guards just the final component of a path, which is why folder() opens one piece at a
// time with these flags. An O_PATH descriptor serves as a base for the *at calls but cannot be
// read or locked.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

std::expected<LibraryRoot, int> LibraryRoot::open(const std::string& path) {
    const int fd = ::open(path.c_str(), kFolderFlags);
    if (fd < 0) return std::unexpected(errno);
    return LibraryRoot(fd, path);
}

// The new object gets its own mutex, and `other` is not locked, so a move must happen before other
// threads use the root. With fd_ at -1, the source's destructor closes no root descriptor.
LibraryRoot::LibraryRoot(LibraryRoot&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), folders_(std::move(other.folders_)) {}

LibraryRoot::~LibraryRoot() {
    forgetFolders();
    if (fd_ >= 0) ::close(fd_);
}

// Closes the descriptors handed out by folder(), so none obtained earlier may be used afterwards.
// It takes the lock itself: calling it from a method that already holds mutex_ would deadlock.
void LibraryRoot::forgetFolders() {
    std::lock_guard lock(mutex_);
    for (const auto& [name, fd] : folders_) ::close(fd);
    folders_.clear();
}

bool LibraryRoot::isWellFormed(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const auto slash = relative.find('/', start);
        // For "a/b" the first round takes "a" (slash at 1) and the second takes "b" to the end.
        // "a//b" and "a/" both yield an empty piece and are refused.
        const auto piece = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (piece.empty() || piece == "." || piece == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// Expects mutex_ held. On true, `fd` itself has been closed, so the caller must resolve its path
// again. The root's descriptor is not in the cache and is left alone.
bool LibraryRoot::forgetRemovedFolder(int fd) {
    // A cached folder that was removed since has no links left; a new one
    // may stand at its path now.
    struct stat st {};
    if (fd == fd_ || ::fstat(fd, &st) != 0 || st.st_nlink > 0) return false;
    // Sweeps the whole cache, because folders above or below the removed one may be gone as well.
    for (auto it = folders_.begin(); it != folders_.end();) {
        struct stat cached {};
        if (::fstat(it->second, &cached) == 0 && cached.st_nlink == 0) {
            ::close(it->second);
            it = folders_.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

// Expects mutex_ held and a well-formed path. It recurses to the top: "originals/x" first resolves
// "originals" from the root, then opens "x" below it. The result belongs to the cache, so callers
// must not close it.
int LibraryRoot::folder(const std::string& relative, bool create) {
    if (relative.empty()) return fd_;
    if (auto cached = folders_.find(relative); cached != folders_.end()) return cached->second;
    const auto slash = relative.find_last_of('/');
    const int above = slash == std::string::npos ? fd_ : folder(relative.substr(0, slash), create);
    if (above < 0) return -1;
    const std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    int fd = ::openat(above, name.c_str(), kFolderFlags);
    if (fd < 0 && errno == ENOENT && create) {
        // EEXIST means someone else made the entry in between. The second open then decides, and
        // still fails if it is a link or not a folder.
        if (::mkdirat(above, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
        fd = ::openat(above, name.c_str(), kFolderFlags);
    }
    if (fd < 0) return -1;
    folders_.emplace(relative, fd);
    return fd;
}

std::optional<LibraryRoot::Parent> LibraryRoot::parent(std::string_view relative, bool create) {
    if (!isWellFormed(relative)) {
        // Callers return errno when parent() fails, so a refused path needs a code set here as no
        // system call was made.
        errno = EACCES;
        return std::nullopt;
    }
    const auto slash = relative.find_last_of('/');
    const std::string folderPath(slash == std::string_view::npos ? std::string_view{} : relative.substr(0, slash));
    const int fd = folder(folderPath, create);
    if (fd < 0) return std::nullopt;
    return Parent{fd, std::string(slash == std::string_view::npos ? relative : relative.substr(slash + 1))};
}

std::optional<struct stat> LibraryRoot::status(std::string_view relative) {
    std::lock_guard lock(mutex_);
    const auto p = parent(relative, false);
    if (!p) return std::nullopt;
    struct stat st {};
    if (::fstatat(p->fd, p->leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return st;
    // ENOENT may only mean that the cached folder is stale. After dropping removed folders the
    // path is resolved once more, without a further retry.
    if (errno != ENOENT || !forgetRemovedFolder(p->fd)) return std::nullopt;
    const auto again = parent(relative, false);
    if (!again || ::fstatat(again->fd, again->leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return st;
}

int LibraryRoot::openForReading(std::string_view relative) {
    std::lock_guard lock(mutex_);
    const auto p = parent(relative, false);
    if (!p) return -1;
    // Non-blocking, so a FIFO or device named like a photo cannot hold the
    // lock (and every other access) while its open waits for a writer.
    const int fd = ::openat(p->fd, p->leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, O_RDONLY) != 0) {
        // Something that is not a regular file, such as a folder or FIFO, reports EINVAL. The
        // value is saved because close() may overwrite errno.
        const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int LibraryRoot::createFile(std::string_view relative) {
    std::lock_guard lock(mutex_);
    const auto p = parent(relative, true);
    if (!p) return -1;
    // O_EXCL makes an existing name fail with EEXIST, even if it is a dangling link, so existing
    // data is not truncated.
    return ::openat(p->fd, p->leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

int LibraryRoot::move(std::string_view from, std::string_view to) {
    std::lock_guard lock(mutex_);
    const auto source = parent(from, false);
    if (!source) return errno;
    // Resolving the target may add folders to the cache but closes none, so source->fd stays
    // valid. Folders created here remain even if the rename fails.
    const auto target = parent(to, true);
    if (!target) return errno;
    // RENAME_NOREPLACE checks and renames in one atomic step; a taken target gives EEXIST. A
    // separate existence check would leave a gap for another process.
    if (::renameat2(source->fd, source->leaf.c_str(), target->fd, target->leaf.c_str(), RENAME_NOREPLACE) != 0)
        return errno;
    return 0;
}

int LibraryRoot::removeFile(std::string_view relative) {
    std::lock_guard lock(mutex_);
    const auto p = parent(relative, false);
    if (!p) return errno;
    return ::unlinkat(p->fd, p->leaf.c_str(), 0) == 0 ? 0 : errno;
}

int LibraryRoot::makeFolders(std::string_view relative) {
    std::lock_guard lock(mutex_);
    if (!isWellFormed(relative)) return EACCES;
    // Here the last piece is a folder too, so the whole path goes to folder() instead of parent().
    return folder(std::string(relative), true) < 0 ? errno : 0;
}

int LibraryRoot::openFolder(std::string_view relative) {
    std::lock_guard lock(mutex_);
    const auto p = parent(relative, false);
    if (!p) return -1;
    // Opened afresh with O_RDONLY instead of taken from the cache, since the caller owns it and
    // uses such as flock() do not work on an O_PATH descriptor.
    return ::openat(p->fd, p->leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace kelvo::platform
