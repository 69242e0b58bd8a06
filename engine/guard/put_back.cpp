/*
 * Moves one item to its place without overwriting, in a fixed order: look for something there,
 * create the folders above, open both parent folders, ask the guard, then rename. The early look
 * spares needless folders; the rename itself decides.
 */
#include "engine/guard/put_back.h"

#include <sys/stat.h>

#include <cerrno>

#include "engine/fs/anchored_path.h"
#include "engine/fs/file_io.h"
#include "engine/base/path_components.h"
#include "platform/rename_no_replace.h"

namespace kelvo {

bool occupied(const std::string& path) {
    // A parent that can't be opened gives false, so a place under a missing folder counts as free.
    const auto anchored = anchor(path, LinkedParents::Resolve);
    return anchored && anchored->facts().has_value();
}

IoResult<PutBack> put_back(const safety::Safety& guard, const std::string& from, const std::string& to) {
    if (occupied(to)) return PutBack::Occupied;
    if (const auto parent = path::parent(to)) {
        if (auto made = create_dir_all(*parent); !made) return std::unexpected(std::move(made.error()));
    }
    const auto source = anchor(from, LinkedParents::Resolve);
    if (!source) return std::unexpected(source.error());
    // Opened only after the folders above `to` were created, because the anchor needs the parent
    // to exist.
    const auto place = anchor(to, LinkedParents::Resolve);
    if (!place) return std::unexpected(place.error());
    if (const auto refusal = guard.check_resolved(place->path())) {
        return std::unexpected(IoError{IoErrorKind::PermissionDenied, std::string(refusal_text(*refusal)), 0, to});
    }
    // Never replace: something may have appeared since the check above.
    if (const int err = platform::rename_no_replace_at(source->parent.get(), source->name, place->parent.get(), place->name);
        err != 0) {
        if (err == EEXIST) return PutBack::Occupied;
        return std::unexpected(IoError::from_errno(err, to));
    }
    return PutBack::Placed;
}

}  // namespace kelvo
