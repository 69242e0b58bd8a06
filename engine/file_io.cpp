/*
 * Reads, replaces and appends to whole files and creates folder chains through direct system
 * calls, turning each failure into an IoError with the path concerned. Descriptors sit in a small
 * owner that closes them on every early return, while the writers close explicitly on success so
 * that a late write error is still reported. Both writers share one loop that copes with short
 * writes; only the append flushes to the device.
 */
#include "engine/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/utf8.h"

namespace kelvo {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the error of close, which can carry a write failure.
    int release_and_close() {
        // The descriptor is given up even when close fails, so the destructor cannot close a
        // number the system may have handed out again.
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// A write may take only part of the bytes: if 4 of 10 go out, the view shrinks to the other 6 and
// the loop goes on. A signal before any byte was written just repeats the call.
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

}  // namespace

IoResult<std::string> read_whole_file(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::unexpected(IoError::from_errno(errno, path));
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
    }
    return out;
}

IoResult<void> replace_file_contents(const std::string& path, std::string_view contents) {
    // The old contents are gone once this open succeeds, so a write that fails later leaves the
    // file empty or partial.
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return std::unexpected(IoError::from_errno(errno, path));
    if (auto written = write_all(fd.get(), contents, path); !written) return written;
    if (fd.release_and_close() != 0) return std::unexpected(IoError::from_errno(errno, path));
    return {};
}

IoResult<void> append_line_synced(const std::string& path, std::string_view line) {
    // Read access is needed for the look at the tail; append mode puts the write at the end of the
    // file whatever the offset.
    Fd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (fd.get() < 0) return std::unexpected(IoError::from_errno(errno, path));
    std::string buffer;
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) {
        // Four bytes hold the longest UTF-8 character. A 100-byte file is read from offset 96, a
        // 2-byte file from offset 0.
        char tail[4];
        const off_t want = std::min<off_t>(st.st_size, sizeof tail);
        const ssize_t got = ::pread(fd.get(), tail, static_cast<std::size_t>(want), st.st_size - want);
        if (got > 0 && tail[got - 1] != '\n') {
            // A torn line: finish a character it cut in half, or readers would
            // stop at that line and miss every record after it.
            buffer += utf8::completion_of_cut_tail(std::string_view(tail, static_cast<std::size_t>(got)));
            buffer += '\n';
        }
    }
    buffer += line;
    if (auto written = write_all(fd.get(), buffer, path); !written) return written;
    while (::fsync(fd.get()) != 0) {
        if (errno != EINTR) return std::unexpected(IoError::from_errno(errno, path));
    }
    if (fd.release_and_close() != 0) return std::unexpected(IoError::from_errno(errno, path));
    return {};
}

// Makes each prefix in turn: "/a/b" gives an empty prefix, which is skipped, then "/a", then
// "/a/b". Prefixes that already exist are passed over.
IoResult<void> create_dir_all(const std::string& path) {
    if (path.empty()) return {};
    std::string partial;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        partial = path.substr(0, end);
        i = end + 1;
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return std::unexpected(IoError::from_errno(errno, partial));
    }
    struct stat st {};
    // EEXIST above does not tell a folder from a file, so the end result is checked here. stat
    // follows links, so a link to a folder is accepted.
    if (::stat(path.c_str(), &st) != 0) return std::unexpected(IoError::from_errno(errno, path));
    if (!S_ISDIR(st.st_mode)) return std::unexpected(IoError::from_errno(EEXIST, path));
    return {};
}

}  // namespace kelvo
