/*
 * Splits a path into an open descriptor of its folder and a bare name, then reads facts relative
 * to that descriptor. anchor() validates and splits the path and leaves the opening to
 * open_folder(), which may rewrite the folder's path when it resolves links.
 */
#include "engine/fs/anchored_path.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "engine/base/path_components.h"
#include "engine/fs/resolved_path.h"
#include "platform/open_dir_no_links.h"

namespace kelvo {

std::string AnchoredPath::path() const { return path::join(parent_path, name); }

IoResult<fsmeta::FileFacts> AnchoredPath::facts() const {
    struct stat st {};
    if (::fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::unexpected(IoError::from_errno(errno, path()));
    }
    return fsmeta::FileFacts::from_metadata(st);
}

IoResult<fsmeta::FileFacts> AnchoredPath::parent_facts() const {
    struct stat st {};
    if (::fstat(parent.get(), &st) != 0) return std::unexpected(IoError::from_errno(errno, parent_path));
    return fsmeta::FileFacts::from_metadata(st);
}

// The platform call returns a negated errno instead of setting errno. With Resolve, a link is
// resolved and the open tried once more: if "/link" leads to "/data", `dir` becomes "/data". If
// resolving fails, the first error stands.
IoResult<UniqueFd> open_folder(std::string& dir, LinkedParents links) {
    int fd = platform::open_dir_no_links(dir);
    if ((fd == -ELOOP || fd == -ENOTDIR) && links == LinkedParents::Resolve) {
        if (auto real = real_path(dir)) {
            dir = std::move(*real);
            fd = platform::open_dir_no_links(dir);
        }
    }
    if (fd < 0) return std::unexpected(IoError::from_errno(-fd, dir));
    return UniqueFd(fd);
}

bool is_missing(const IoError& error) { return error.os_error == ENOENT; }

IoResult<AnchoredPath> anchor(std::string_view p, LinkedParents links) {
    const auto parent = path::parent(p);
    const auto name = path::file_name(p);
    const auto parts = path::components(p);
    // Paths such as "/" or "/a/.." have no entry name to act on relative to a folder.
    if (!parent || !name || parts.empty() || parts.back().kind != path::Component::Kind::Normal) {
        return std::unexpected(IoError{IoErrorKind::InvalidInput, "no file name", 0, std::string(p)});
    }
    std::string parent_path = path::normalise(*parent);
    auto folder = open_folder(parent_path, links);
    // Keeps the errno but names the path the caller asked for, since open_folder() may have
    // changed parent_path.
    if (!folder) return std::unexpected(IoError::from_errno(folder.error().os_error, p));
    return AnchoredPath{std::move(*folder), std::move(parent_path), std::string(*name)};
}

}  // namespace kelvo
