/*
 * GoogleTest finds these PrintTo overloads through the namespace of the printed type, so each must
 * stay in that namespace: Tile's in treemap, the others in kelvo. They are inline because several
 * test files may include the header.
 */
#pragma once
// Readable test failures for the Mac core's value types.

#include <ostream>
#include <optional>
#include <string>

#include "KelvoMacCore/installed_app.h"
#include "KelvoMacCore/leftover.h"
#include "KelvoMacCore/treemap.h"

namespace kelvo {

// The quotes keep an empty string, shown as "", apart from a missing value, shown as none.
inline std::string printable(const std::optional<std::string>& value) { return value ? '"' + *value + '"' : "none"; }

inline void PrintTo(const Leftover& leftover, std::ostream* out) {
    *out << "{" << leftover.path << ", " << rawValue(leftover.kind) << ", owner \"" << leftover.owner << "\"}";
}

inline void PrintTo(const InstalledApp& app, std::ostream* out) {
    *out << "{" << app.path << ", name \"" << app.name << "\", id " << printable(app.bundleID) << ", version "
         << printable(app.version) << ", team " << printable(app.teamID) << "}";
}

inline void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
}

namespace treemap {
inline void PrintTo(const Tile& tile, std::ostream* out) {
    *out << tile.index << ": ";
    kelvo::PrintTo(tile.rect, out);
}
}  // namespace treemap

}  // namespace kelvo
