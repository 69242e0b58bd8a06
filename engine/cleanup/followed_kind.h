#pragma once
// What a path names once symbolic links are followed. Roots of the table and
// project roots are looked up this way: a linked folder counts as a folder.

#include <string>

namespace kelvo::cleanup {

enum class FollowedKind { Missing, Folder, Other };

// Missing when the metadata cannot be read (no such path, a dangling link, no permission).
FollowedKind followed_kind(const std::string& path);

}  // namespace kelvo::cleanup
