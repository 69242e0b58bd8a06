#pragma once
// One file or folder an app left in the user's Library.

#include <cstddef>
#include <functional>
#include <string>

#include "KelvoMacCore/leftover_kind.h"
#include "engine/base/hash_mix.h"

namespace kelvo {

struct Leftover {
    using Kind = LeftoverKind;

    std::string path;  // absolute path of the file or folder
    Kind kind = Kind::support;
    // For an app's leftovers, its bundle identifier, or its name when it has
    // none; for support files of removed apps, the identifier in the file name.
    std::string owner;

    // A leftover is identified by its path.
    const std::string& id() const { return path; }

    bool operator==(const Leftover&) const = default;
};

}  // namespace kelvo

template <>
struct std::hash<kelvo::Leftover> {
    std::size_t operator()(const kelvo::Leftover& leftover) const noexcept {
        std::size_t seed = std::hash<std::string>{}(leftover.path);
        kelvo::hash_mix(seed, std::hash<int>{}(static_cast<int>(leftover.kind)));
        kelvo::hash_mix(seed, std::hash<std::string>{}(leftover.owner));
        return seed;
    }
};
