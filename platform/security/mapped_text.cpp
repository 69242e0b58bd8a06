/*
 * Maps a regular file into memory and hands the mapping to a movable object that unmaps it when
 * destroyed.
 */
#include "platform/security/mapped_text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace kelvo::platform {

std::optional<MappedText> MappedText::open(int dir, const char* name) {
    // O_NONBLOCK keeps the opening of a FIFO from waiting for a writer; the check below then turns
    // it away.
    const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // mmap() refuses a length of zero, so an empty file becomes an object without a mapping.
    if (st.st_size == 0) {
        ::close(fd);
        return MappedText();
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    // The mapping stays valid after its descriptor is closed.
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (at == MAP_FAILED) return std::nullopt;
    return MappedText(at, size);
}

MappedText::MappedText(MappedText&& other) noexcept
    : at_(std::exchange(other.at_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedText& MappedText::operator=(MappedText&& other) noexcept {
    // Moving an object onto itself would otherwise unmap the text it is to keep.
    if (this != &other) {
        if (at_) ::munmap(at_, size_);
        at_ = std::exchange(other.at_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedText::~MappedText() {
    if (at_) ::munmap(at_, size_);
}

}  // namespace kelvo::platform
