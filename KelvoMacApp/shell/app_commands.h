#pragma once
// The application's commands, in menu order: Kelvo (updates, settings,
// quit), Go (the pages by sidebar order with Ctrl+1...9 for the first nine,
// Sidekick, the command palette), Clean (Scan again) and View (the inspector),
// with the commands other subsystems registered in their places, and the
// command palette's own commands, which are in no menu (see
// palette_commands.h for the palette's list).

#include <functional>
#include <vector>

#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/command.h"

namespace kelvo::app {

std::vector<Command> appCommands(AppContext& context, std::function<void()> openSettings, std::function<void()> quit);

}  // namespace kelvo::app
