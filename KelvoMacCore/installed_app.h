#pragma once
// One app bundle found on the Mac.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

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
        std::size_t seed = 0;
        auto mix = [&seed](std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
        mix(std::hash<std::string>{}(app.path));
        mix(std::hash<std::string>{}(app.name));
        mix(std::hash<std::optional<std::string>>{}(app.bundleID));
        mix(std::hash<std::optional<std::string>>{}(app.version));
        mix(std::hash<std::optional<std::string>>{}(app.teamID));
        return seed;
    }
};
