#pragma once
// Small helpers shared by the benchmark programs and their generators.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvo::bench {

// Throws "`what`: <the system's message for errno>" unless `ok`.
inline void check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ": " + std::strerror(errno));
}

enum class Space {
    Allocated,  // the file's blocks are allocated
    Holes,      // the file is all holes
};

// Makes the new file `path` (it must not exist) of `size` bytes. Allocated
// space is reserved with fallocate, or written where that is not supported, so
// a large tree is made in seconds but holds its blocks.
inline void reserve(const std::string& path, std::uint64_t size, Space space = Space::Allocated) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    check(fd >= 0, "create " + path);
    if (size > 0) {
        if (space == Space::Holes) {
            check(::ftruncate(fd, static_cast<off_t>(size)) == 0, "size " + path);
        } else if (::fallocate(fd, 0, 0, static_cast<off_t>(size)) != 0) {
            const std::string chunk(64 * 1024, 'w');
            for (std::uint64_t left = size; left > 0;) {
                const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
                const ssize_t written = ::write(fd, chunk.data(), n);
                check(written > 0, "write " + path);
                left -= static_cast<std::uint64_t>(written);
            }
        }
    }
    ::close(fd);
}

// The median of `values`, which must not be empty; of an even count, the mean
// of the middle two.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace kelvo::bench
