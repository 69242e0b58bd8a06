#pragma once
// The engine's whole-file reads and writes, each system call wrapped once.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "engine/base/io_error.h"

namespace kelvo {

// The whole file, or the error of opening or reading it. Only a regular file
// is read ("not a regular file" otherwise); opening never blocks. A file
// larger than `max_bytes`, or that grows past it while being read, fails with
// "file too large" (InvalidInput).
IoResult<std::string> read_whole_file(const std::string& path,
                                      std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// Reads one of our own data files as read_whole_file does, but never through
// a symbolic link: a link under the name, like a FIFO or a device, fails with
// "not a regular file" (InvalidInput), so a planted link to /dev/zero or to a
// huge file is never followed. A missing file fails with NotFound.
IoResult<std::string> read_data_file(const std::string& path, std::size_t max_bytes);

// Creates the file or truncates it, then writes `contents` (no temporary file,
// no flush to disk). Like every write of a data file, it never blocks on
// opening and never follows a link: anything but a regular file under the
// name fails with "not a regular file" (InvalidInput).
IoResult<void> replace_file_contents(const std::string& path, std::string_view contents);

// Appends `line` (which ends in "\n") in one write request on an append-mode
// handle and flushes it to the device. When the file's last byte is not a line
// feed, a crash cut the previous line short: a "\n" goes first, in the same
// write, so that torn line cannot swallow this one; a character the tear cut
// in half is completed first, so the torn line stays valid UTF-8 and readers
// go on past it. Creates the file with mode
// 0666 less the umask; anything but a regular file under the name fails as in
// replace_file_contents.
IoResult<void> append_line_synced(const std::string& path, std::string_view line);

// Creates `path` and every missing parent (0777 less the umask).
IoResult<void> create_dir_all(const std::string& path);

}  // namespace kelvo
