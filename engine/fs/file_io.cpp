#include "engine/fs/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "engine/fs/unique_fd.h"
#include "engine/base/utf8.h"

namespace kelvo {

namespace {

IoResult<void> write_all(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(IoError::from_errno(errno, path));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// The line feed, and the bytes that finish a cut character, that must go
// before a new line when a crash tore the file's last line. Nothing when the
// file cannot be read: the new line is then appended as it is.
std::string repair_for_torn_tail(const std::string& path) {
    const UniqueFd reader(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!reader || ::fstat(reader.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return {};
    char tail[4];
    const off_t want = std::min<off_t>(st.st_size, sizeof tail);
    const ssize_t got = ::pread(reader.get(), tail, static_cast<std::size_t>(want), st.st_size - want);
    if (got <= 0 || tail[got - 1] == '\n') return {};
    // Finish a character the tear cut in half, or readers would stop at that
    // line and miss every record after it.
    return utf8::completion_of_cut_tail(std::string_view(tail, static_cast<std::size_t>(got))) + "\n";
}

IoError not_regular(const std::string& path) { return IoError{IoErrorKind::InvalidInput, "not a regular file", 0, path}; }
IoError too_large(const std::string& path) { return IoError{IoErrorKind::InvalidInput, "file too large", 0, path}; }

// Opens a data file for writing without ever blocking or following a link:
// a FIFO, a device or a link under the expected name is refused, not waited
// on or written through. The handle blocks again once it is known to be a
// regular file.
IoResult<UniqueFd> open_data_file_for_writing(const std::string& path, int flags) {
    UniqueFd fd(::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd) {
        if (errno == ELOOP || errno == ENXIO) return std::unexpected(not_regular(path));
        return std::unexpected(IoError::from_errno(errno, path));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return std::unexpected(IoError::from_errno(errno, path));
    if (!S_ISREG(st.st_mode)) return std::unexpected(not_regular(path));
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
        return std::unexpected(IoError::from_errno(errno, path));
    }
    return fd;
}

// Reads the whole of a file opened with `flags` (which hold O_NONBLOCK), when
// it is a regular file of at most `max_bytes`.
IoResult<std::string> read_regular_file(const std::string& path, int flags, std::size_t max_bytes) {
    UniqueFd fd(::open(path.c_str(), flags | O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        if (errno == ELOOP && (flags & O_NOFOLLOW)) return std::unexpected(not_regular(path));
        return std::unexpected(IoError::from_errno(errno, path));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return std::unexpected(IoError::from_errno(errno, path));
    if (!S_ISREG(st.st_mode)) return std::unexpected(not_regular(path));
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) return std::unexpected(too_large(path));
    std::string out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(IoError::from_errno(errno, path));
        }
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > max_bytes) return std::unexpected(too_large(path));  // it grew while being read
    }
    return out;
}

}  // namespace

IoResult<std::string> read_whole_file(const std::string& path, std::size_t max_bytes) {
    // Non-blocking, and only a regular file is read: a FIFO or a device under
    // the expected name would otherwise hang or flood the reader.
    return read_regular_file(path, 0, max_bytes);
}

IoResult<std::string> read_data_file(const std::string& path, std::size_t max_bytes) {
    return read_regular_file(path, O_NOFOLLOW, max_bytes);
}

IoResult<void> replace_file_contents(const std::string& path, std::string_view contents) {
    auto opened = open_data_file_for_writing(path, 0);
    if (!opened) return std::unexpected(std::move(opened.error()));
    UniqueFd fd = std::move(*opened);
    if (::ftruncate(fd.get(), 0) != 0) return std::unexpected(IoError::from_errno(errno, path));
    if (auto written = write_all(fd.get(), contents, path); !written) return written;
    if (fd.close() != 0) return std::unexpected(IoError::from_errno(errno, path));
    return {};
}

IoResult<void> append_line_synced(const std::string& path, std::string_view line) {
    auto opened = open_data_file_for_writing(path, O_APPEND);
    if (!opened) return std::unexpected(std::move(opened.error()));
    UniqueFd fd = std::move(*opened);
    // Writers of the same file take turns, so the tail is not looked at while
    // another writer's line is half written. Readers take no lock.
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return std::unexpected(IoError::from_errno(errno, path));
    }
    std::string buffer = repair_for_torn_tail(path);
    buffer += line;
    if (auto written = write_all(fd.get(), buffer, path); !written) return written;
    while (::fsync(fd.get()) != 0) {
        if (errno != EINTR) return std::unexpected(IoError::from_errno(errno, path));
    }
    if (fd.close() != 0) return std::unexpected(IoError::from_errno(errno, path));
    return {};
}

IoResult<void> create_dir_all(const std::string& path) {
    if (path.empty()) return {};
    // Folder by folder, each relative to the one above it, so a path of any
    // length can be made.
    const bool absolute = path.front() == '/';
    UniqueFd current(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!current) return std::unexpected(IoError::from_errno(errno, absolute ? "/" : "."));
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(i, end - i);
        const std::string partial = path.substr(0, end);
        const bool last = path.find_first_not_of('/', end) == std::string::npos;
        i = end + 1;
        if (name.empty()) continue;
        if (::mkdirat(current.get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
            return std::unexpected(IoError::from_errno(errno, partial));
        }
        UniqueFd next(::openat(current.get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next) {
            // The last component standing there as something else is taken.
            return std::unexpected(IoError::from_errno(errno == ENOTDIR && last ? EEXIST : errno, partial));
        }
        current = std::move(next);
    }
    return {};
}

}  // namespace kelvo
