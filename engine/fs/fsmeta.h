#pragma once
// What the engine knows about one file-system entry, always read without
// following a symbolic link: a link is described as the link itself.

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "engine/base/io_error.h"

namespace kelvo::fsmeta {

struct FileFacts {
    std::uint64_t allocated = 0;  // 512-byte blocks times 512, saturating
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::uint64_t nlink = 0;
    std::int64_t mtime = 0;  // whole seconds since 1970, 0 before 1970
    std::int64_t atime = 0;
    bool is_dir = false;
    bool is_symlink = false;
    bool dataless = false;   // a cloud placeholder whose contents are elsewhere

    // From the status data of one entry, read without following links.
    static FileFacts from_metadata(const struct stat& st);

    bool operator==(const FileFacts&) const = default;
};

// lstat of `path` turned into facts, or the system's error.
IoResult<FileFacts> read(const std::string& path);

// Cloud placeholders have no source on this system, so `dataless` reads false.
// Tests mark entries as placeholders by installing a marker; nullptr removes
// it. Not for production use: it is one process-wide hook.
using PlaceholderMarker = bool (*)(std::uint64_t dev, std::uint64_t ino);
void set_placeholder_marker(PlaceholderMarker marker);

}  // namespace kelvo::fsmeta
