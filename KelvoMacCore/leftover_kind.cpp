/*
 * Gives each kind its stable text, its display label and its personal-data flag. Both directions
 * of the stable text use one table, so they stay in step, while the labels are separate and can be
 * reworded without affecting it.
 */
#include "KelvoMacCore/leftover_kind.h"

namespace kelvo {

std::string_view rawValue(LeftoverKind kind) { return enumName(kLeftoverKindNames, kind); }

std::optional<LeftoverKind> leftoverKindFromRawValue(std::string_view raw) {
    return enumFromName(kLeftoverKindNames, raw);
}

std::string_view label(LeftoverKind kind) {
    switch (kind) {
        case LeftoverKind::support: return "Application data";
        case LeftoverKind::caches: return "Caches";
        case LeftoverKind::preferences: return "Preferences";
        case LeftoverKind::savedState: return "Saved window state";
        case LeftoverKind::container: return "App container";
        case LeftoverKind::groupContainer: return "Shared container";
        case LeftoverKind::webData: return "Web data and cookies";
        case LeftoverKind::logs: return "Logs";
        case LeftoverKind::loginItem: return "Login item";
        case LeftoverKind::scripts: return "Scripts";
    }
    // Reached only by a value outside the named kinds.
    return {};
}

// A newly added kind answers false until it is listed here.
bool mayHoldPersonalData(LeftoverKind kind) {
    return kind == LeftoverKind::support || kind == LeftoverKind::container || kind == LeftoverKind::groupContainer;
}

}  // namespace kelvo
