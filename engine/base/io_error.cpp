/*
 * Turns an errno value into the engine's error: a switch picks the kind, and the system's
 * description with the number becomes the message.
 */
#include "engine/base/io_error.h"

#include <cerrno>
#include <cstring>

namespace kelvo {

std::string os_error_text(int err) {
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in `buffer`.
    const char* text = ::strerror_r(err, buffer, sizeof buffer);
    return std::string(text) + " (os error " + std::to_string(err) + ")";
}

IoError IoError::from_errno(int err, std::string_view path) {
    IoErrorKind kind = IoErrorKind::Other;
    switch (err) {
        case ENOENT: kind = IoErrorKind::NotFound; break;
        case EACCES:
        case EPERM: kind = IoErrorKind::PermissionDenied; break;
        case EEXIST: kind = IoErrorKind::AlreadyExists; break;
        case EINVAL: kind = IoErrorKind::InvalidInput; break;
        case EINTR: kind = IoErrorKind::Interrupted; break;
        // Numbers without a case, such as EIO, stay Other; callers can still tell them apart by
        // os_error.
        default: break;
    }
    return {kind, os_error_text(err), err, std::string(path)};
}

}  // namespace kelvo
