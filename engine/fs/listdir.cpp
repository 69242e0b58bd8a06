#include "engine/fs/listdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include "engine/base/populate_pages.h"
#include "engine/base/worker_pool.h"
#include "engine/fs/unique_fd.h"

namespace kelvo::listdir {

namespace {

// One buffer per thread. A listing never starts another listing on its own
// thread, so the buffer is never wanted twice at once.
std::byte* thread_buffer() {
    thread_local std::unique_ptr<std::byte[]> buffer;
    if (!buffer) buffer = std::make_unique_for_overwrite<std::byte[]>(kListingBufferBytes);
    return buffer.get();
}

constexpr std::size_t kNameOffset = offsetof(struct dirent64, d_name);

bool is_dot_or_dot_dot(std::string_view name) { return name == "." || name == ".."; }

// Facts as the walks want them: a folder always has `allocated` 0 and `nlink` 1.
void set_facts(Entry& entry, const struct stat& st) {
    entry.facts = fsmeta::FileFacts::from_metadata(st);
    if (entry.facts.is_dir) {
        entry.facts.allocated = 0;
        entry.facts.nlink = 1;
    }
}

// Calls `take(name, name_start)` for each record of one filled buffer of
// `filled` bytes but "." and "..". Records are checked against the filled
// part, so a malformed record ends the batch instead of reading past it;
// `take` returning non-zero ends it too, and is returned.
template <typename Take>
int for_each_name(const std::byte* buffer, std::size_t filled, Take&& take) {
    std::size_t offset = 0;
    while (offset + kNameOffset < filled) {
        const auto* record = reinterpret_cast<const struct dirent64*>(buffer + offset);
        const std::size_t length = record->d_reclen;
        if (length <= kNameOffset || offset + length > filled) return 0;
        const char* name_start = reinterpret_cast<const char*>(buffer + offset + kNameOffset);
        const std::size_t room = length - kNameOffset;
        const std::string_view name(name_start, ::strnlen(name_start, room));
        offset += length;
        // A name without its terminating NUL inside the record is not the kernel's.
        if (name.size() == room || name.empty() || is_dot_or_dot_dot(name)) continue;
        if (const int err = take(name, name_start); err != 0) return err;
    }
    return 0;
}

// Adds the entries of one filled buffer of `filled` bytes after the first
// `count` of `out`, reusing the entries already there. Records are checked
// against the filled part, so a malformed record ends the batch instead of
// reading past it. Returns 0, or the errno of an entry that could not be
// examined for another reason than having vanished (a folder that may be read
// but not searched): its contents are then unknown, not empty.
int read_batch(int folder_fd, const std::byte* buffer, std::size_t filled, std::vector<Entry>& out,
               std::size_t& count) {
    return for_each_name(buffer, filled, [&](std::string_view name, const char* name_start) {
        struct stat st {};
        if (::fstatat(folder_fd, name_start, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
        if (count == out.size()) out.emplace_back();
        Entry& entry = out[count++];
        entry.name.assign(name);
        set_facts(entry, st);
        return 0;
    });
}

// Adds the names of one filled buffer after the first `count` of `out`, their
// facts still to be read (see read_facts_together).
void read_names(const std::byte* buffer, std::size_t filled, std::vector<Entry>& out, std::size_t& count) {
    for_each_name(buffer, filled, [&](std::string_view name, const char*) {
        if (count == out.size()) out.emplace_back();
        out[count++].name.assign(name);
        return 0;
    });
}

// Entries read by one task of read_facts_together.
constexpr std::size_t kFactsPerTask = 256;

// Reads the facts of entries [begin, end), each failure's errno into `errors`.
void read_facts(int folder_fd, std::vector<Entry>& entries, std::vector<int>& errors, std::size_t begin,
                std::size_t end) {
    for (std::size_t i = begin; i != end; ++i) {
        struct stat st {};
        if (::fstatat(folder_fd, entries[i].name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            errors[i] = errno;
        } else {
            set_facts(entries[i], st);
        }
    }
}

// Reads the facts of the first `count` entries of `entries` on the pool's
// workers together, then drops the entries that vanished, keeping the
// listing's order. An entry that could not be examined for another reason
// ends the listing there, as when the facts are read in turn, and its errno is
// returned. A folder of a hundred thousand entries otherwise kept one worker
// busy alone at the end of a walk.
int read_facts_together(int folder_fd, std::vector<Entry>& entries, std::size_t& count) {
    std::vector<int> errors(count);
    // On the pool (inline when called from one of its tasks), isolated: a
    // worker waiting here takes no other folder's task, so the listing is not
    // held up behind a subtree and this thread's listing buffer is not reused
    // under it.
    pool::run([&] {
        tbb::this_task_arena::isolate([&] {
            tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, kFactsPerTask),
                              [&](const tbb::blocked_range<std::size_t>& range) {
                                  read_facts(folder_fd, entries, errors, range.begin(), range.end());
                              });
        });
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (errors[i] == ENOENT) continue;
        if (errors[i] != 0) {
            count = kept;
            return errors[i];
        }
        // Swapped, not moved, so the names keep their memory for later listings.
        if (kept != i) std::swap(entries[kept], entries[i]);
        ++kept;
    }
    count = kept;
    return 0;
}

// Bytes of a folder's size per entry it may hold, for the estimate below:
// about the smallest record an entry takes in a folder on disk (ext4 and xfs
// give a folder's size as the bytes its records take). A folder that once
// held far more entries keeps its size, so the estimate is capped at a
// multiple of what the listing already needs.
constexpr std::size_t kFolderBytesPerEntry = 32;
constexpr std::size_t kMostEstimatedGrowth = 16;

// Grows `entries` once for the records of a filled buffer, rather than entry
// by entry as they are added, each step moving every entry before it. When
// the buffer came back more than half full, more batches follow: room is then
// made at once for as many entries as the folder's size suggests, since
// doubling a huge listing batch by batch wrote several times its size into
// fresh memory. Room made and not used is never written, so it costs no
// memory. Entries past `count` left from an earlier listing are dropped
// first, so growing does not move them.
void make_room(int folder_fd, const std::byte* buffer, std::size_t filled, std::vector<Entry>& entries,
               std::size_t count) {
    std::size_t records = 0;
    for (std::size_t offset = 0; offset + kNameOffset < filled;) {
        const std::size_t length = reinterpret_cast<const struct dirent64*>(buffer + offset)->d_reclen;
        if (length == 0) break;
        offset += length;
        ++records;
    }
    // Entries past those of earlier listings are written for the first
    // time: their pages are mapped in one call rather than a fault each.
    const auto populate_new_room = [&] {
        const std::size_t untouched = std::max(count, entries.size());
        if (count + records > untouched) memory::populate_room(entries, untouched, count + records - untouched);
    };
    if (count + records <= entries.capacity()) {
        populate_new_room();
        return;
    }
    std::size_t wanted = std::max(count + records, 2 * entries.capacity());
    struct stat folder {};
    if (filled > kListingBufferBytes / 2 && ::fstat(folder_fd, &folder) == 0 && folder.st_size > 0) {
        const std::size_t estimate = static_cast<std::size_t>(folder.st_size) / kFolderBytesPerEntry;
        wanted = std::max(wanted, std::min(estimate, kMostEstimatedGrowth * (count + records)));
    }
    entries.resize(count);
    entries.reserve(wanted);
    populate_new_room();
}

}  // namespace

IoResult<std::vector<Entry>> list(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return std::unexpected(IoError::invalid_input("NUL in path"));
    const std::string c_path(path);
    const UniqueFd folder(::open(c_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return std::unexpected(IoError::from_errno(errno, path));
    return list_open(folder.get(), path);
}

IoResult<std::vector<Entry>> list_open(int folder_fd, std::string_view path) {
    std::vector<Entry> entries;
    const auto count = list_open_into(folder_fd, path, entries);
    if (!count) return std::unexpected(count.error());
    return entries;
}

IoResult<std::size_t> list_open_into(int folder_fd, std::string_view path, std::vector<Entry>& entries) {
    std::byte* buffer = thread_buffer();
    std::size_t count = 0;
    // A first buffer more than half full means a large folder: its names are
    // read first and their facts by the workers together.
    bool names_first = false;
    for (bool first = true;; first = false) {
        const ssize_t filled = ::getdents64(folder_fd, buffer, kListingBufferBytes);
        if (filled == 0) break;
        if (filled < 0) {
            if (count == 0) return std::unexpected(IoError::from_errno(errno, path));
            break;
        }
        const auto bytes = static_cast<std::size_t>(filled);
        make_room(folder_fd, buffer, bytes, entries, count);
        if (first) names_first = bytes > kListingBufferBytes / 2;
        if (names_first) {
            read_names(buffer, bytes, entries, count);
        } else if (const int err = read_batch(folder_fd, buffer, bytes, entries, count); err != 0) {
            if (count == 0) return std::unexpected(IoError::from_errno(err, path));
            break;
        }
    }
    if (names_first) {
        if (const int err = read_facts_together(folder_fd, entries, count); err != 0 && count == 0) {
            return std::unexpected(IoError::from_errno(err, path));
        }
    }
    return count;
}

}  // namespace kelvo::listdir
