#pragma once
// The desktop's own settings programs, per panel, tried in order: the first
// one installed is the one to start. A panel no installed program shows has
// nothing to open, and then no control offers to open it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/settings_panel.h"

namespace kelvo::platform {

struct ProgramLaunch {
    std::string program;  // full path
    std::vector<std::string> args;

    bool operator==(const ProgramLaunch&) const = default;
};

// The full path of an installed program by name, none when not installed.
using ProgramLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The first installed program that shows `panel`, with the arguments that
// open it there.
std::optional<ProgramLaunch> settings_program(SettingsPanel panel, const ProgramLookup& lookup);

}  // namespace kelvo::platform
