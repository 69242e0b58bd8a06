/*
 * Adds one menu command that starts a new assistant chat.
 */
#include "KelvoMacApp/app/sidekick_commands.h"

#include "KelvoMacApp/model/app_model.h"

namespace kelvo::app {

void registerSidekickCommands(Registry& registry) {
    // The registry is given a maker, not a finished command. The run action keeps the context by
    // reference, so that context must outlive the command.
    registry.registerCommand([](AppContext& c) {
        return Command{.id = "sidekick.newChat",
                       .menu = "Go",
                       .title = [] { return std::string("New Sidekick Chat"); },
                       .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
                       .run = [&c] {
                           c.model.sidekick().newThread();
                           c.model.sidekick().open();
                       },
                       .after = "sidekick.toggle"};
    });
}

}  // namespace kelvo::app
