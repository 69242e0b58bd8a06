#include "engine/trash/system_trash.h"

#include "engine/base/path_components.h"
#include "platform/freedesktop_trash.h"

namespace kelvo::trash {

IoResult<std::string> SystemTrash::trash_at(const AnchoredPath& item, const std::string& original) {
    // "dir/" and "dir/." name the folder "dir": the Trash entry takes that name.
    auto moved = platform::move_to_trash_at(item.parent.get(), item.name, path::normalise(original));
    if (moved) return *moved;
    const auto& failure = moved.error();
    if (failure.os_error == 0) return std::unexpected(IoError{IoErrorKind::Other, failure.message, 0, original});
    // The same text as any other system failure; the kind stays "other", as
    // the file manager's failures are.
    return std::unexpected(IoError{IoErrorKind::Other, os_error_text(failure.os_error), failure.os_error, original});
}

IoResult<PutBack> SystemTrash::put_back(const safety::Safety& guard, const std::string& trashed,
                                        const std::string& original) {
    auto placed = kelvo::put_back(guard, trashed, original);
    if (placed && *placed == PutBack::Placed) platform::forget_trashed(trashed);
    return placed;
}

}  // namespace kelvo::trash
