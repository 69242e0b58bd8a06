/*
 * Tells whether a path is the engine's data folder, lies inside it or contains it. The paths are
 * compared first as written, then with symbolic links resolved.
 */
#include "engine/engine_data_guard.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/path_components.h"

namespace kelvo {

namespace {

// realpath allocates its result with malloc, hence the free deleter; a path that does not exist
// gives nullopt.
std::optional<std::string> real_path(const std::string& p) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(p.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

bool overlaps(std::string_view a, std::string_view b) { return path::starts_with(a, b) || path::starts_with(b, a); }

}  // namespace

bool touches_engine_data(std::string_view p, std::string_view data_dir) {
    if (overlaps(p, data_dir)) return true;
    // Only the parent is resolved, so a link is judged by where it lies, not by its target.
    const auto parent = path::parent(p);
    const auto name = path::file_name(p);
    const auto real_data = real_path(std::string(data_dir));
    if (!parent || !name || !real_data) return false;
    const auto real_parent = real_path(*parent);
    return real_parent && overlaps(path::join(*real_parent, *name), *real_data);
}

}  // namespace kelvo
