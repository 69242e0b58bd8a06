#pragma once
// A Trash mover for tests: keeps items in a folder of its own, counts what it
// moved and remembers every put-back asked of it; with `answer` set, a
// put-back answers that instead of moving anything.

#include <fcntl.h>
#include <stdio.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/trash/trasher.h"

namespace kelvo::testing {

class ShelfTrash final : public trash::Trasher {
public:
    explicit ShelfTrash(std::filesystem::path shelf) : shelf_(std::move(shelf)) {
        std::filesystem::create_directories(shelf_);
    }
    IoResult<std::string> trash_at(const AnchoredPath& item, const std::string& original) override {
        const std::filesystem::path to = shelf_ / item.name;
        if (::renameat(item.parent.get(), item.name.c_str(), AT_FDCWD, to.c_str()) != 0) {
            return std::unexpected(IoError::from_errno(errno, original));
        }
        ++moved;
        return to.string();
    }
    IoResult<PutBack> put_back(const safety::Safety&, const std::string& trashed, const std::string& original) override {
        asked[trashed] = original;
        if (answer) return *answer;
        if (::rename(trashed.c_str(), original.c_str()) != 0) return std::unexpected(IoError::from_errno(errno, original));
        return PutBack::Placed;
    }

    int moved = 0;
    std::map<std::string, std::string> asked;  // trashed path -> original path
    std::optional<IoResult<PutBack>> answer;

private:
    std::filesystem::path shelf_;
};

}  // namespace kelvo::testing
