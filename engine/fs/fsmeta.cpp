/*
 * Turns raw stat data into the engine's file facts, clamping values that do not fit rather than
 * failing. Both read() and callers with their own stat data go through from_metadata(), which also
 * consults the process-wide placeholder marker.
 */
#include "engine/fs/fsmeta.h"

#include <atomic>
#include <cerrno>
#include <limits>

namespace kelvo::fsmeta {

namespace {

std::atomic<PlaceholderMarker> g_marker{nullptr};

std::int64_t seconds_or_zero(const struct timespec& ts) { return ts.tv_sec < 0 ? 0 : static_cast<std::int64_t>(ts.tv_sec); }

// 8 blocks give 4096 bytes. A negative count, or one whose product would overflow, gives the
// largest value instead of wrapping to a small one.
std::uint64_t allocated_bytes(blkcnt_t blocks) {
    constexpr std::uint64_t kMaxBlocks = std::numeric_limits<std::uint64_t>::max() / 512;
    if (blocks < 0 || static_cast<std::uint64_t>(blocks) > kMaxBlocks) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(blocks) * 512;
}

}  // namespace

FileFacts FileFacts::from_metadata(const struct stat& st) {
    FileFacts facts;
    facts.mtime = seconds_or_zero(st.st_mtim);
    facts.atime = seconds_or_zero(st.st_atim);
    facts.allocated = allocated_bytes(st.st_blocks);
    facts.dev = static_cast<std::uint64_t>(st.st_dev);
    facts.ino = static_cast<std::uint64_t>(st.st_ino);
    facts.nlink = static_cast<std::uint64_t>(st.st_nlink);
    facts.is_dir = (st.st_mode & S_IFMT) == S_IFDIR;
    facts.is_symlink = (st.st_mode & S_IFMT) == S_IFLNK;
    // Loaded once into a local, so a marker removed by another thread meanwhile cannot turn null
    // between the test and the call.
    if (const PlaceholderMarker marker = g_marker.load(std::memory_order_relaxed)) {
        facts.dataless = marker(facts.dev, facts.ino);
    }
    return facts;
}

IoResult<FileFacts> read(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::unexpected(IoError::from_errno(errno, path));
    return FileFacts::from_metadata(st);
}

void set_placeholder_marker(PlaceholderMarker marker) { g_marker.store(marker, std::memory_order_relaxed); }

}  // namespace kelvo::fsmeta
