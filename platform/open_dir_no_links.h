#pragma once
// Opening a folder by path without following any symbolic link on the way, so
// what is then done relative to it happens in the folder the path names now,
// never in one a link leads to.

#include <string>

namespace kelvo::platform {

// Opens the absolute folder path `dir` as an O_PATH descriptor (close-on-exec)
// that *at calls can start from. No component may be a symbolic link: openat2
// with RESOLVE_NO_SYMLINKS where the kernel has it, else one component at a
// time with O_NOFOLLOW; the latter also reaches folders whose path is longer
// than PATH_MAX. Returns the descriptor, or -errno: ELOOP or ENOTDIR when a
// component is a link or no folder, ENOENT when one is missing, EINVAL for a
// relative path or a ".." component.
int open_dir_no_links(const std::string& dir);

}  // namespace kelvo::platform
