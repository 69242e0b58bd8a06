#pragma once
// Bulk listing of one folder: its direct entries with the file facts the
// engine's walks need. Symbolic links are never followed and the listing never
// descends.
//
// On Linux a listing is getdents64 into a per-thread buffer plus one no-follow
// fstatat per entry, relative to the open folder. A large folder's names are
// read first and their facts by the worker pool's threads together (from any
// thread; a pool worker takes no other task while it waits for them).

#include <string>
#include <string_view>
#include <vector>

#include "engine/fs/fsmeta.h"
#include "engine/base/io_error.h"

namespace kelvo::listdir {

struct Entry {
    // The entry's exact name as the file system holds it: raw bytes, possibly
    // not UTF-8, so that joining it to the folder names the entry on disk.
    // Decode with utf8::lossy only for text meant for people or records.
    std::string name;
    // The entry's own facts, with two rules the walks rely on: a folder always
    // has `allocated` 0 and `nlink` 1; every other entry has its own values.
    fsmeta::FileFacts facts;
};

// Size of the buffer each thread lists into; made on the thread's first
// listing, reused by every later one, freed when the thread ends.
inline constexpr std::size_t kListingBufferBytes = 128 * 1024;

// The entries of the folder `path` in the order the system returns them,
// without "." and "..". Unsorted.
//
// Errors: "NUL in path" (InvalidInput) when `path` holds a NUL byte, nothing
// opened; the system's error when the folder cannot be opened or its first
// read fails (not found, permission denied, not a directory, ...). A read that
// fails after entries were collected ends the listing with what was collected.
// An entry that vanished before its facts were read is left out; one whose
// facts cannot be read for another reason (a folder that may be read but not
// searched) ends the listing like a read error: an error when it is the first
// entry, else the entries collected so far.
//
// Safe to call from any number of threads at once.
IoResult<std::vector<Entry>> list(std::string_view path);

// The same for a folder already open as `folder_fd` (for reading, with
// O_DIRECTORY); `path` names it in errors only. The descriptor stays open.
IoResult<std::vector<Entry>> list_open(int folder_fd, std::string_view path);

// The same into `entries`, for a caller that lists folder after folder: the
// listing takes the first entries of the vector, whose room grows as needed
// and never shrinks, so their names and the vector keep their memory from one
// listing to the next. Returns how many entries the listing holds; the rest
// are left over from earlier listings (those may be dropped when the vector
// has to grow). Errors as for `list`.
IoResult<std::size_t> list_open_into(int folder_fd, std::string_view path, std::vector<Entry>& entries);

}  // namespace kelvo::listdir
