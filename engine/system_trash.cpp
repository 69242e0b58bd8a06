#include "engine/system_trash.h"

#include "engine/path_components.h"
#include "engine/utf8.h"
#include "platform/freedesktop_trash.h"

namespace kelvo::trash {

IoResult<std::string> SystemTrash::trash(const std::string& path) {
    if (!utf8::is_valid(path)) return std::unexpected(IoError::invalid_input("path is not UTF-8"));
    // "dir/" and "dir/." name the folder "dir": the Trash entry takes that name.
    auto moved = platform::move_to_trash(path::normalise(path));
    if (moved) return *moved;
    const auto& failure = moved.error();
    if (failure.os_error == 0) return std::unexpected(IoError{IoErrorKind::Other, failure.message, 0, path});
    // The same text as any other system failure; the kind stays "other", as
    // the file manager's failures are.
    return std::unexpected(IoError{IoErrorKind::Other, os_error_text(failure.os_error), failure.os_error, path});
}

}  // namespace kelvo::trash
