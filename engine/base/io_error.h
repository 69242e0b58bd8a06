#pragma once
// The engine's input/output error: a kind, the person-readable text and, for
// failures of a system call, its errno and the path it was made on.

#include <expected>
#include <string>
#include <string_view>

namespace kelvo {

enum class IoErrorKind {
    NotFound,
    PermissionDenied,
    AlreadyExists,
    InvalidInput,
    Interrupted,
    Other,
};

struct IoError {
    IoErrorKind kind = IoErrorKind::Other;
    // What reaches the person unchanged. For a system call's failure it is the
    // system's description followed by " (os error N)".
    std::string message;
    int os_error = 0;   // errno, or 0 when the error did not come from the system
    std::string path;   // the path the failing call was made on, when there was one

    // An error of a failed system call, from its errno.
    static IoError from_errno(int err, std::string_view path = {});
    static IoError other(std::string message) { return {IoErrorKind::Other, std::move(message), 0, {}}; }
    static IoError invalid_input(std::string message) { return {IoErrorKind::InvalidInput, std::move(message), 0, {}}; }

    const std::string& text() const { return message; }
    bool operator==(const IoError&) const = default;
};

// The text of a system error number: "No such file or directory (os error 2)".
std::string os_error_text(int err);

template <typename T>
using IoResult = std::expected<T, IoError>;

// The text written when a path that must go into a JSON file is not UTF-8.
inline constexpr std::string_view kInvalidUtf8PathText = "path contains invalid UTF-8 characters";

}  // namespace kelvo
