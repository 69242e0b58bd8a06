#pragma once
// The Trash mover the app and the tool use: the person's own Trash.

#include "engine/trash/trasher.h"

namespace kelvo::trash {

class SystemTrash final : public Trasher {
public:
    // Any name goes, UTF-8 or not (its .trashinfo record holds the path
    // percent-encoded); fails with the system's description of what went wrong.
    IoResult<std::string> trash_at(const AnchoredPath& item, const std::string& original) override;
    // Also removes the item's .trashinfo record once it is Placed, so the
    // Trash no longer lists it.
    IoResult<PutBack> put_back(const safety::Safety& guard, const std::string& trashed,
                               const std::string& original) override;
};

}  // namespace kelvo::trash
