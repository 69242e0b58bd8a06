#pragma once
// What /proc tells about a running process.

#include <sys/types.h>

#include <optional>
#include <string>

namespace kelvo::platform {

// The executable's path (/proc/<pid>/exe), without the " (deleted)" the
// kernel appends to a replaced file; none when the system does not give it.
std::optional<std::string> process_executable(pid_t pid);

// The real user id (/proc/<pid>/status), none when unreadable.
std::optional<uid_t> process_real_uid(pid_t pid);

}  // namespace kelvo::platform
