/*
 * Builds and tears down a folder chain one level at a time through open folder descriptors, so
 * each call gets a short name and the kernel's path length limit is not reached. Building walks
 * down, closing each parent once its child is open. Removal works from the top and looks for the
 * same folder name and "deep.bin" that building used.
 */
#include "test-support/deep_chain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace kelvo::testing {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

bool make_deep_chain(const std::string& base, int levels, const std::string& name) {
    int fd = ::open(base.c_str(), kFolderFlags);
    if (fd < 0) return false;
    for (int i = 0; i < levels; ++i) {
        // A folder that already exists makes mkdirat fail and so ends the build; levels made
        // before a failure stay on disk.
        const int next = ::mkdirat(fd, name.c_str(), 0755) == 0 ? ::openat(fd, name.c_str(), kFolderFlags) : -1;
        ::close(fd);
        if (next < 0) return false;
        fd = next;
    }
    const int data = ::openat(fd, "deep.bin", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ::close(fd);
    if (data < 0) return false;
    const std::string bytes(4096, 'x');
    const bool written = ::write(data, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(data);
    return written;
}

void remove_deep_chain(const std::string& base, const std::string& name) {
    const int top = ::open(base.c_str(), kFolderFlags);
    if (top < 0) return;
    // Each next level is first lifted to the top and its emptied holder removed
    // there: removing a folder deep down costs the system time in proportion
    // to its depth.
    std::string current = name;
    for (int round = 0;; ++round) {
        const int fd = ::openat(top, current.c_str(), kFolderFlags);
        if (fd < 0) break;
        ::unlinkat(fd, "deep.bin", 0);
        // Two names are enough: round 0 lifts to deep-chain-0, round 1 lifts out of that to
        // deep-chain-1 and removes it, so round 2 can use deep-chain-0 again.
        const std::string lifted = "deep-chain-" + std::to_string(round % 2);
        const bool more = ::renameat(fd, name.c_str(), top, lifted.c_str()) == 0;
        ::close(fd);
        ::unlinkat(top, current.c_str(), AT_REMOVEDIR);
        if (!more) break;
        current = lifted;
    }
    ::close(top);
}

}  // namespace kelvo::testing
