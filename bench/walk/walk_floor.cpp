// The floor the storage walk is measured against: a bare parallel
// getdents64 + fstatat loop on the same pool that only adds up allocated
// blocks (folders included, hard links as often as they are met). Like the
// walk it stays on the root's volume: a folder on another device is neither
// counted nor entered.
//
//   kelvo-walk-floor <folder>
//
// Prints the total in bytes.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <oneapi/tbb/parallel_for_each.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/worker_pool.h"

namespace {

std::atomic<std::uint64_t> g_blocks{0};
dev_t g_device = 0;

void walk(int parent_fd, const char* name) {
    const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    thread_local std::unique_ptr<char[]> buffer = std::make_unique<char[]>(128 * 1024);
    std::vector<std::string> folders;
    std::uint64_t blocks = 0;
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer.get(), 128 * 1024);
        if (n <= 0) break;
        for (ssize_t off = 0; off < n;) {
            const auto* d = reinterpret_cast<const struct dirent64*>(buffer.get() + off);
            off += d->d_reclen;
            if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
            struct stat st {};
            if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISDIR(st.st_mode) && st.st_dev != g_device) continue;
            blocks += static_cast<std::uint64_t>(st.st_blocks);
            if (S_ISDIR(st.st_mode)) folders.emplace_back(d->d_name);
        }
    }
    g_blocks.fetch_add(blocks, std::memory_order_relaxed);
    tbb::parallel_for_each(folders.begin(), folders.end(), [fd](const std::string& sub) { walk(fd, sub.c_str()); });
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvo-walk-floor <folder>\n");
        return 2;
    }
    struct stat st {};
    if (::lstat(argv[1], &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    g_blocks = static_cast<std::uint64_t>(st.st_blocks);
    g_device = st.st_dev;
    kelvo::pool::run([&] { walk(AT_FDCWD, argv[1]); });
    std::printf("%llu\n", static_cast<unsigned long long>(g_blocks.load() * 512));
    return 0;
}
