#pragma once
// One app bundle found on the Mac.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/base/hash_mix.h"

namespace kelvo {

struct InstalledApp {
    std::string path;                     // absolute path of the .app bundle
    std::string name;                     // the bundle's file name without ".app"
    std::optional<std::string> bundleID;  // from its information property list, as written
    std::optional<std::string> version;   // its short version string
    // The code-signing team; the listing leaves it empty, callers that have
    // inspected the signature fill it in before asking for leftovers.
    std::optional<std::string> teamID;

    // An app is identified by its path.
    const std::string& id() const { return path; }

    // Equal only when all five fields are (a missing optional equals only a
    // missing one).
    bool operator==(const InstalledApp&) const = default;
};

}  // namespace kelvo

template <>
struct std::hash<kelvo::InstalledApp> {
    std::size_t operator()(const kelvo::InstalledApp& app) const noexcept {
        using kelvo::hash_mix;
        std::size_t seed = 0;
        hash_mix(seed, std::hash<std::string>{}(app.path));
        hash_mix(seed, std::hash<std::string>{}(app.name));
        hash_mix(seed, std::hash<std::optional<std::string>>{}(app.bundleID));
        hash_mix(seed, std::hash<std::optional<std::string>>{}(app.version));
        hash_mix(seed, std::hash<std::optional<std::string>>{}(app.teamID));
        return seed;
    }
};
