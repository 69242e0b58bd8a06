#pragma once
// The one operation that moves an item to the Trash. The engine is given one
// Trasher when it is built and calls it from the thread that runs an execution.

#include <string>

#include "engine/fs/anchored_path.h"
#include "engine/base/io_error.h"

namespace kelvo::trash {

class Trasher {
public:
    virtual ~Trasher() = default;
    // Moves the entry `item.name` of the folder open as `item.parent` (file or
    // folder, in one call, relative to that descriptor) to the Trash and
    // returns the path it now has there, or an error whose text says why it
    // stayed. `original` is the path recorded for putting it back.
    virtual IoResult<std::string> trash_at(const AnchoredPath& item, const std::string& original) = 0;

    // For a caller that holds only a path: anchors it (links above it
    // resolved) and moves it as trash_at does.
    IoResult<std::string> trash(const std::string& path) {
        auto item = anchor(path, LinkedParents::Resolve);
        if (!item) return std::unexpected(std::move(item.error()));
        return trash_at(*item, path);
    }
};

}  // namespace kelvo::trash
