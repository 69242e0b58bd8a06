/*
 * Turns the registry's commands into palette rows. Pointers to the commands are gathered and
 * sorted, so the table keeps its own order, and row then builds each entry; the registered
 * functions' rows are appended after the sort and keep the order they come in.
 */
#include "KelvoMacApp/shell/palette_commands.h"

#include <algorithm>
#include <iterator>

#include "platform/wording_table.h"

namespace kelvo::app {

namespace {
PaletteCommand row(const Command& command) {
    std::optional<std::string> detail;
    // Detail stays unset both without a detail function and when that function answers nothing.
    if (command.paletteDetail)
        if (auto text = command.paletteDetail()) detail = platform::shown_text(*text);
    return {.id = command.paletteId,
            .title = platform::shown_text(command.paletteTitle ? command.paletteTitle() : command.title()),
            .detail = std::move(detail),
            .symbol = command.paletteSymbol,
            .keepsOpen = false,
            .run = command.run};
}
}  // namespace

std::vector<PaletteCommand> paletteCommands(const Registry& registry, AppModel& model) {
    std::vector<const Command*> listed;
    for (const Command& command : registry.commandTable())
        if (!command.paletteId.empty()) listed.push_back(&command);
    // Stable, so commands with the same place stay in table order.
    std::ranges::stable_sort(listed, {}, &Command::palettePlace);
    std::vector<PaletteCommand> rows;
    for (const Command* command : listed) rows.push_back(row(*command));
    for (const PaletteRowsFunction& more : registry.paletteRows()) std::ranges::move(more(model), std::back_inserter(rows));
    return rows;
}

}  // namespace kelvo::app
