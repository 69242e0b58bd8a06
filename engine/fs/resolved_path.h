#pragma once
// Where a path really leads, for the checks that must not be fooled by a
// symbolic link in a parent folder. These read the file system.

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// The absolute path with every link, "." and ".." resolved; none when it does
// not exist or cannot be resolved.
std::optional<std::string> real_path(std::string_view p);

// `p` with its parent folder resolved and its last component kept as written
// (the entry itself may be a link, and is judged as one); none when `p` has no
// parent and last component, or the parent cannot be resolved.
std::optional<std::string> with_resolved_parent(std::string_view p);

}  // namespace kelvo
