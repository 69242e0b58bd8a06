#pragma once
// The command palette's list, built each time it is read, so titles and
// details show the model as it is now: the rows of the command table's
// commands with a palette id (the pages' rows first, in sidebar order, then
// by their palette place), then the rows the features registered (the junk
// categories of the last scan). Reading it changes nothing.

#include <vector>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/shell/command.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

// Reads `registry`'s command table (appCommands) and palette rows; they and
// `model` outlive the rows' `run`.
std::vector<PaletteCommand> paletteCommands(const Registry& registry, AppModel& model);

}  // namespace kelvo::app
