#include "KelvoMacCore/leftover_kind.h"

namespace kelvo {

std::string_view rawValue(LeftoverKind kind) {
    switch (kind) {
        case LeftoverKind::support: return "support";
        case LeftoverKind::caches: return "caches";
        case LeftoverKind::preferences: return "preferences";
        case LeftoverKind::savedState: return "savedState";
        case LeftoverKind::container: return "container";
        case LeftoverKind::groupContainer: return "groupContainer";
        case LeftoverKind::webData: return "webData";
        case LeftoverKind::logs: return "logs";
        case LeftoverKind::loginItem: return "loginItem";
        case LeftoverKind::scripts: return "scripts";
    }
    return {};
}

std::optional<LeftoverKind> leftoverKindFromRawValue(std::string_view raw) {
    for (LeftoverKind kind : kAllLeftoverKinds) {
        if (rawValue(kind) == raw) return kind;
    }
    return std::nullopt;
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
    return {};
}

bool mayHoldPersonalData(LeftoverKind kind) {
    return kind == LeftoverKind::support || kind == LeftoverKind::container || kind == LeftoverKind::groupContainer;
}

}  // namespace kelvo
