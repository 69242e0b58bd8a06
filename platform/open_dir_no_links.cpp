/*
 * Opens an absolute folder path while refusing links, in one openat2 call where that works and
 * otherwise by walking down from the root. The walk holds one folder open and opens the next
 * component relative to it. Either way the caller gets a descriptor to close, or a negative errno.
 */
#include "platform/open_dir_no_links.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

namespace kelvo::platform {

namespace {

constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// -ENOSYS when the kernel has no openat2.
int open_with_openat2(const std::string& dir) {
    open_how how{};
    how.flags = kFlags;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, dir.c_str(), &how, sizeof how);
    return fd >= 0 ? static_cast<int>(fd) : -errno;
}

int open_by_components(std::string_view dir) {
    int current = ::open("/", kFlags);
    if (current < 0) return -errno;
    while (!dir.empty()) {
        const auto slash = dir.find('/');
        const std::string_view part = dir.substr(0, slash);
        dir = slash == std::string_view::npos ? std::string_view{} : dir.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            ::close(current);
            return -EINVAL;
        }
        const std::string name(part);
        // With O_PATH, O_NOFOLLOW opens a link itself; O_DIRECTORY then refuses it.
        const int next = ::openat(current, name.c_str(), kFlags | O_NOFOLLOW);
        // Kept before close, which may change errno.
        const int err = errno;
        ::close(current);
        if (next < 0) return -err;
        current = next;
    }
    return current;
}

bool has_dot_dot(std::string_view dir) {
    for (std::size_t start = 0; start <= dir.size();) {
        auto end = dir.find('/', start);
        if (end == std::string_view::npos) end = dir.size();
        // Whole components are compared, so "/a/.." matches and "/a..b" does not.
        if (dir.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

int open_dir_no_links(const std::string& dir) {
    // openat2 would resolve ".." itself, so refusing it here makes both ways agree.
    if (dir.empty() || dir.front() != '/' || has_dot_dot(dir)) return -EINVAL;
    if (dir.size() < PATH_MAX) {
        const int fd = open_with_openat2(dir);
        // A kernel may reject the struct's size with E2BIG, and a sandbox's call filter often
        // answers EPERM. Other errors are final, so a refused link is not tried again.
        if (fd != -ENOSYS && fd != -E2BIG && fd != -EPERM) return fd;
    }
    return open_by_components(dir);
}

}  // namespace kelvo::platform
