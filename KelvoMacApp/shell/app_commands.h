#pragma once
// The application's commands, in menu order: Kelvo (updates, settings,
// quit), Go (the pages by sidebar order with Ctrl+1...9 for the first nine,
// Sidekick, the command palette), Clean (what the features register there)
// and View (the inspector), with the commands the features registered in
// their places; those in no menu are the command palette's only (see
// palette_commands.h for the palette's list).

#include <functional>
#include <vector>

#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/command.h"

namespace kelvo::app {

std::vector<Command> appCommands(AppContext& context, std::function<void()> openSettings, std::function<void()> quit);

}  // namespace kelvo::app
