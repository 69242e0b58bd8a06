/*
 * Compares the paths as written first, then with links resolved, so an overlap in either form
 * counts.
 */
#include "engine/guard/engine_data_guard.h"

#include "engine/base/path_components.h"
#include "engine/fs/resolved_path.h"

namespace kelvo {

namespace {

bool overlaps(std::string_view a, std::string_view b) { return path::starts_with(a, b) || path::starts_with(b, a); }

}  // namespace

bool touches_engine_data(std::string_view p, std::string_view data_dir) {
    if (overlaps(p, data_dir)) return true;
    const auto resolved = with_resolved_parent(p);
    const auto real_data = real_path(data_dir);
    // If either path cannot be resolved, the answer is false.
    return resolved && real_data && overlaps(*resolved, *real_data);
}

}  // namespace kelvo
