#pragma once
// The names in one folder, without their facts: for small folders whose
// entries the caller looks at by name (records, bundles, Trash folders).

#include <string>
#include <vector>

#include "engine/base/io_error.h"

namespace kelvo {

// The names in `folder`, one level, without "." and "..", in the order the
// system returns them. Errors: the system's error of opening the folder (not
// found, permission denied, not a directory, ...). A read that fails ends the
// list with the names read so far.
IoResult<std::vector<std::string>> folder_names(const std::string& folder);

}  // namespace kelvo
