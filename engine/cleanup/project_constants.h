#pragma once
// Constants of the search for dependency and build folders inside the person's
// projects, and of the category its items form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/cleanup/junk_enums.h"

namespace kelvo::cleanup {

// A folder named `build_folder` is a build folder only when an entry named
// `marker` (a file or a folder) lies beside it.
struct ProjectMarker {
    std::string_view build_folder;
    std::string_view label;
    std::string_view marker;
    JunkSafety safety = JunkSafety::Regenerates;
};

// Folders directly under the home folder that are searched, in this order.
inline constexpr std::array<std::string_view, 12> kProjectRoots = {
    "Developer", "Projects", "Code", "code", "src", "dev", "repos", "GitHub", "Sites", "work", "Desktop", "Documents",
};

// Tried in this order in every folder the search visits; a build folder name
// claimed by an earlier row in the same folder is not tried again.
inline constexpr std::array<ProjectMarker, 10> kProjectMarkers = {{
    {"node_modules", "Node dependencies", "package.json", JunkSafety::Redownloads},
    {"target", "Rust build output", "Cargo.toml", JunkSafety::Regenerates},
    {".build", "SwiftPM build output", "Package.swift", JunkSafety::Regenerates},
    {"Pods", "CocoaPods", "Podfile", JunkSafety::Redownloads},
    {".next", "Next.js build cache", "package.json", JunkSafety::Regenerates},
    {".gradle", "Gradle project cache", "settings.gradle.kts", JunkSafety::Regenerates},
    {".gradle", "Gradle project cache", "settings.gradle", JunkSafety::Regenerates},
    {"build", "Gradle build output", "build.gradle.kts", JunkSafety::Regenerates},
    {".venv", "Python virtual environment", "pyproject.toml", JunkSafety::CostlyToRebuild},
    {"venv", "Python virtual environment", "requirements.txt", JunkSafety::CostlyToRebuild},
}};

// Sub-folders the search never descends into, besides every hidden name.
inline constexpr std::array<std::string_view, 8> kSearchSkipNames = {
    "Pods", "dist", "build", "target", "vendor", "Library", "DerivedData", "node_modules",
};

// Folder extensions (exact, case-sensitive) the search never descends into.
inline constexpr std::array<std::string_view, 7> kSearchSkipExtensions = {
    "app", "xcodeproj", "xcarchive", "framework", "xcworkspace", "photoslibrary", "bundle",
};

// A project root is depth 0; folders at this depth are not listed.
inline constexpr std::size_t kSearchMaxDepth = 7;

// The category the project items form, after the sixteen of the table.
inline constexpr std::string_view kProjectBuildId = "project_build";
inline constexpr std::string_view kProjectBuildName = "Project build folders";
inline constexpr CategoryGroup kProjectBuildGroup = CategoryGroup::Developer;
inline constexpr JunkSafety kProjectBuildSafety = JunkSafety::Regenerates;
inline constexpr CategoryAction kProjectBuildAction = CategoryAction::MoveToTrash;
inline constexpr std::string_view kProjectBuildExplain =
    "Dependencies and build output inside your projects (node_modules, Rust target, Pods and more). Reinstalled or "
    "rebuilt the next time you work on the project. Only projects untouched for 30 days are selected.";

// Projects changed more recently than this keep their build folders unselected.
inline constexpr std::int64_t kProjectAgeThresholdSeconds = 2'592'000;

// Reported once when a project root lies in a place that needs Full Disk Access.
inline constexpr std::string_view kProjectNeedsAccess = "Project build folders in Desktop and Documents";

// Between the project folder's name and the marker row's label: space, U+00B7, space.
inline constexpr std::string_view kProjectNameSeparator = " \xC2\xB7 ";

}  // namespace kelvo::cleanup
