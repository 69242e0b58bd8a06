/*
 * Resolves links through realpath; with_resolved_parent does so for the parent alone, then joins
 * the last component back on unresolved.
 */
#include "engine/fs/resolved_path.h"

#include <cstdlib>
#include <memory>

#include "engine/base/path_components.h"

namespace kelvo {

std::optional<std::string> real_path(std::string_view p) {
    const std::string c_path(p);
    // Given a null buffer, realpath allocates the result with malloc, so it has to be released
    // with free.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(c_path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

std::optional<std::string> with_resolved_parent(std::string_view p) {
    const auto parent = path::parent(p);
    const auto name = path::file_name(p);
    if (!parent || !name) return std::nullopt;
    const auto real_parent = real_path(*parent);
    if (!real_parent) return std::nullopt;
    return path::join(*real_parent, *name);
}

}  // namespace kelvo
