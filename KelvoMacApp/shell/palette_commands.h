#pragma once
// The command palette's list, built from the command table each time it is
// read, so titles and details show the model as it is now: the page rows in
// the palette's own page order, the nine fixed rows, then one row for each
// junk category of the last scan (largest first). Reading it changes nothing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/shell/command.h"

namespace kelvo::app {

struct PaletteCommand {
    std::string id;
    // The app's own titles and details are as shown (through the wording
    // table once); a category's name is the scan's, unchanged.
    std::string title;
    std::optional<std::string> detail;
    std::string symbol;
    bool keepsOpen = false;  // false: the palette closes before `run`
    std::function<void()> run;
};

// The page a junk category is shown on: Developer for the developer and AI
// groups, System junk for the rest.
Page categoryPage(client::CategoryGroup group);

// `table` is the app's command table (appCommands); it and `model` outlive
// the rows' `run`.
std::vector<PaletteCommand> paletteCommands(const std::vector<Command>& table, AppModel& model);

}  // namespace kelvo::app
