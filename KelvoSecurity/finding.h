#pragma once
// One finding of a security check and the buttons it offers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoSecurity/area.h"
#include "KelvoSecurity/severity.h"
#include "engine/base/enum_names.h"

namespace kelvo::security {

struct FindingAction {
    enum class Kind {
        openSettings,  // payload: a System Settings address (SettingsPane)
        reveal,        // payload: an absolute file path to show
        trash,         // payload: an absolute file path to offer for the cleanup plan
    };
    Kind kind = Kind::reveal;
    std::string payload;

    static FindingAction openSettings(std::string address) { return {Kind::openSettings, std::move(address)}; }
    static FindingAction reveal(std::string path) { return {Kind::reveal, std::move(path)}; }
    static FindingAction trash(std::string path) { return {Kind::trash, std::move(path)}; }

    bool operator==(const FindingAction&) const = default;
};

inline constexpr EnumNames<FindingAction::Kind, 3> kFindingActionNames{{
    {FindingAction::Kind::openSettings, "openSettings"},
    {FindingAction::Kind::reveal, "reveal"},
    {FindingAction::Kind::trash, "trash"},
}};

std::string_view caseName(FindingAction::Kind kind);

// The texts (id, title, detail, facts) are valid UTF-8 once the scanner has
// them; `path` and the paths of reveal and trash stay the file system's
// bytes, so acting on them reaches the very file.
struct Finding {
    std::string id;  // area prefix, ".", key
    Area area = Area::settings;
    Severity severity = Severity::ok;
    std::string title;
    std::string detail;
    std::vector<std::string> facts;
    std::optional<std::string> path;
    std::vector<FindingAction> actions;

    bool operator==(const Finding&) const = default;
};

// `finding` with every invalid UTF-8 sequence of its texts replaced by
// U+FFFD: names and lines from files someone else wrote may hold any bytes.
Finding withValidTexts(Finding finding);

}  // namespace kelvo::security
