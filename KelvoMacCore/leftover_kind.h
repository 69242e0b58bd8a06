#pragma once
// The ten sorts of file an app leaves in the user's Library, with the label
// the uninstaller shows and whether the files may hold the person's own data.

#include <array>
#include <optional>
#include <string_view>

#include "engine/base/enum_names.h"

namespace kelvo {

enum class LeftoverKind {
    support,
    caches,
    preferences,
    savedState,
    container,
    groupContainer,
    webData,
    logs,
    loginItem,
    scripts,
};

// Every kind, in declaration order.
inline constexpr std::array<LeftoverKind, 10> kAllLeftoverKinds = {
    LeftoverKind::support,   LeftoverKind::caches,         LeftoverKind::preferences, LeftoverKind::savedState,
    LeftoverKind::container, LeftoverKind::groupContainer, LeftoverKind::webData,     LeftoverKind::logs,
    LeftoverKind::loginItem, LeftoverKind::scripts,
};

inline constexpr EnumNames<LeftoverKind, 10> kLeftoverKindNames{{
    {LeftoverKind::support, "support"},
    {LeftoverKind::caches, "caches"},
    {LeftoverKind::preferences, "preferences"},
    {LeftoverKind::savedState, "savedState"},
    {LeftoverKind::container, "container"},
    {LeftoverKind::groupContainer, "groupContainer"},
    {LeftoverKind::webData, "webData"},
    {LeftoverKind::logs, "logs"},
    {LeftoverKind::loginItem, "loginItem"},
    {LeftoverKind::scripts, "scripts"},
}};

// The kind's stable text: its case name ("support", "savedState", ...).
std::string_view rawValue(LeftoverKind kind);

// The kind whose raw value is exactly `raw` (case-sensitive), or none.
std::optional<LeftoverKind> leftoverKindFromRawValue(std::string_view raw);

// What the uninstaller calls the kind: "Application data", "Caches", ...
std::string_view label(LeftoverKind kind);

// True for application data, app containers and shared containers, where the
// uninstaller adds " · may hold your data" after the label.
bool mayHoldPersonalData(LeftoverKind kind);

}  // namespace kelvo
