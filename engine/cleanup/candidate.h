#pragma once
// Something the junk scan found and has not yet sized.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/cleanup/junk_enums.h"

namespace kelvo::cleanup {

// The category value of a project build folder: never a table position.
inline constexpr std::size_t kProjectCategory = std::numeric_limits<std::size_t>::max();

struct Candidate {
    // Only on project build folders: the newest modification time among the
    // project folder's other entries, 0 when it has none.
    std::optional<std::int64_t> project_mtime;
    std::string path;      // absolute
    std::string name;      // display name, UTF-8
    std::size_t category = 0;  // position in kCategories, or kProjectCategory
    JunkSafety safety = JunkSafety::Regenerates;

    bool operator==(const Candidate&) const = default;
};

}  // namespace kelvo::cleanup
