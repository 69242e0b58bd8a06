#pragma once
// The few reads of the file system the Mac core makes. None reports an error:
// what cannot be read simply yields nothing, as the finders want.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::maccore {

using Date = std::chrono::system_clock::time_point;

// The names in `folder`, one level, without "." and "..", in byte order so
// that results do not depend on the file system's own order. Empty when the
// folder is missing or cannot be listed.
std::vector<std::string> listNames(const std::string& folder);

// True when something exists at `path`, following a symbolic link (a link
// whose target is gone counts as nothing).
bool somethingExists(const std::string& path);

// The modification date of the entry at `path` itself (a link is not
// followed), or none when its attributes cannot be read.
std::optional<Date> modificationDate(const std::string& path);

// The whole contents of the regular file at `path`, or none when it cannot be
// read, is not a regular file or is larger than `maxBytes`.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes);

}  // namespace kelvo::maccore
