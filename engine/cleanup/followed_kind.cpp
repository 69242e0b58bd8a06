/*
 * Turns one stat call into a FollowedKind; stat, unlike lstat, reports on a link's target.
 */
#include "engine/cleanup/followed_kind.h"

#include <sys/stat.h>

namespace kelvo::cleanup {

FollowedKind followed_kind(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FollowedKind::Missing;
    return S_ISDIR(st.st_mode) ? FollowedKind::Folder : FollowedKind::Other;
}

}  // namespace kelvo::cleanup
