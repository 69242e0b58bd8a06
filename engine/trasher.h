#pragma once
// The one operation that moves an item to the Trash. The engine is given one
// Trasher when it is built and calls it from the thread that runs an execution.

#include <string>

#include "engine/io_error.h"

namespace kelvo::trash {

class Trasher {
public:
    virtual ~Trasher() = default;
    // Moves `path` (file or folder, in one call) to the Trash and returns the
    // path it now has there, or an error whose text says why it stayed.
    virtual IoResult<std::string> trash(const std::string& path) = 0;
};

}  // namespace kelvo::trash
