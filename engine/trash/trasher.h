#pragma once
// The Trash mover, both ways: moving an item to the Trash and putting it back.
// The engine is given one Trasher when it is built and calls it from the
// thread that runs an execution or a put-back.

#include <string>

#include "engine/base/io_error.h"
#include "engine/fs/anchored_path.h"
#include "engine/guard/put_back.h"
#include "engine/guard/safety.h"

namespace kelvo::trash {

class Trasher {
public:
    virtual ~Trasher() = default;
    // Moves the entry `item.name` of the folder open as `item.parent` (file or
    // folder, in one call, relative to that descriptor) to the Trash and
    // returns the path it now has there, or an error whose text says why it
    // stayed. `original` is the path recorded for putting it back.
    virtual IoResult<std::string> trash_at(const AnchoredPath& item, const std::string& original) = 0;

    // Puts the item at `trashed` (a path trash_at returned) back at
    // `original`, as kelvo::put_back does: never on top of anything, only to
    // a place `guard` allows. A mover whose Trash keeps records of its items
    // also forgets the item once it is Placed. This default only moves it.
    virtual IoResult<PutBack> put_back(const safety::Safety& guard, const std::string& trashed,
                                       const std::string& original) {
        return kelvo::put_back(guard, trashed, original);
    }

    // For a caller that holds only a path: anchors it (links above it
    // resolved) and moves it as trash_at does.
    IoResult<std::string> trash(const std::string& path) {
        auto item = anchor(path, LinkedParents::Resolve);
        if (!item) return std::unexpected(std::move(item.error()));
        return trash_at(*item, path);
    }
};

}  // namespace kelvo::trash
