#pragma once
// Whether the file system mounted at "/" sits on dm-crypt (directly, or
// through device-mapper layers such as LVM).

#include <optional>
#include <string>

namespace kelvo::platform {

// True or false for a block device; none when "/" is not on a block device
// (overlay, tmpfs, a container) or the mount table cannot be read. Reads
// `root`/proc/self/mountinfo and `root`/sys/dev/block.
std::optional<bool> root_on_dm_crypt(const std::string& root);

}  // namespace kelvo::platform
