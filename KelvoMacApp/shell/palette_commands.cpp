#include "KelvoMacApp/shell/palette_commands.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "KelvoMacCore/format.h"
#include "platform/wording_table.h"

namespace kelvo::app {

namespace {
// Not the order in which Page declares its cases.
constexpr std::array kPaletteOrder{Page::overview, Page::sidekick, Page::system,  Page::developer,
                                   Page::photos,   Page::apps,     Page::storage, Page::largeFiles,
                                   Page::security, Page::network,  Page::history};
constexpr std::array<std::string_view, 8> kFixedRows{"scan",     "map:home", "map:disk", "review",
                                                     "security", "clear",    "trash",    "inspector"};

const Command* withPaletteId(const std::vector<Command>& table, std::string_view id) {
    auto found = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.paletteId == id; });
    return found == table.end() ? nullptr : &*found;
}

PaletteCommand row(const Command& command) {
    std::optional<std::string> detail;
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

Page categoryPage(client::CategoryGroup group) {
    return group == client::CategoryGroup::developer || group == client::CategoryGroup::ai ? Page::developer : Page::system;
}

std::vector<PaletteCommand> paletteCommands(const std::vector<Command>& table, AppModel& model) {
    std::vector<PaletteCommand> rows;
    for (Page page : kPaletteOrder)
        if (const Command* command = withPaletteId(table, "go:" + std::string(rawValue(page)))) rows.push_back(row(*command));
    for (std::string_view id : kFixedRows)
        if (const Command* command = withPaletteId(table, id)) rows.push_back(row(*command));
    for (const client::JunkCategory& category : model.cleanup().categories()) {
        const Page page = categoryPage(category.group);
        rows.push_back({.id = "cat:" + category.id,
                        .title = category.name,
                        .detail = format::bytes(category.bytes),
                        .symbol = "folder",
                        .keepsOpen = false,
                        .run = [&model, page, id = category.id] {
                            model.setPage(page);
                            model.inspect(Inspected::category(id));
                        }});
    }
    return rows;
}

}  // namespace kelvo::app
