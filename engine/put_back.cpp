/*
 * Moves an item to its path without replacing what is there: a first check, then any parent
 * folders, then a rename that refuses an existing target.
 */
#include "engine/put_back.h"

#include <sys/stat.h>

#include <cerrno>

#include "engine/file_io.h"
#include "engine/path_components.h"
#include "platform/rename_no_replace.h"

namespace kelvo {

bool occupied(const std::string& path) {
    // lstat does not follow links, so a dangling link counts as occupying the path.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

IoResult<PutBack> put_back(const std::string& from, const std::string& to) {
    if (occupied(to)) return PutBack::Occupied;
    if (const auto parent = path::parent(to)) {
        if (auto made = create_dir_all(*parent); !made) return std::unexpected(std::move(made.error()));
    }
    // Never replace: something may have appeared since the check above.
    if (const int err = platform::rename_no_replace(from, to); err != 0) {
        if (err == EEXIST) return PutBack::Occupied;
        return std::unexpected(IoError::from_errno(err, to));
    }
    return PutBack::Placed;
}

}  // namespace kelvo
