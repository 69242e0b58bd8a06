#include "KelvoMacApp/shell/app_commands.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>

#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/shell/sidebar_order.h"

namespace kelvo::app {

std::vector<Command> appCommands(AppContext& context, std::function<void()> openSettings, std::function<void()> quit) {
    AppModel& model = context.model;
    std::vector<Command> commands;
    auto fixed = [](std::string title) { return [title] { return title; }; };

    commands.push_back({"about", "Kelvo", fixed("About Kelvo"), {}, {}, [] {
        QMessageBox::about(QApplication::activeWindow(), shown("About Kelvo"), shown("Kelvo"));
    }});
    // Updates are not configured in this build: shown, never enabled.
    commands.push_back({"checkForUpdates", "Kelvo", fixed("Check for Updates…"), {}, [] { return false; }, [] {}});
    commands.push_back({"settings", "Kelvo", fixed("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), {},
                        std::move(openSettings), true});
    commands.push_back({"quit", "Kelvo", fixed("Quit Kelvo"), QKeySequence(Qt::CTRL | Qt::Key_Q), {}, std::move(quit), true});

    for (std::size_t position = 0; position < sidebarOrder.size(); ++position) {
        Page page = sidebarOrder[position];
        QKeySequence key = position < 9 ? QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(position))) : QKeySequence();
        commands.push_back({"go." + std::string(rawValue(page)), "Go", fixed(std::string(title(page))), key, {},
                            [&model, page] { model.setPage(page); }});
    }
    commands.push_back({"sidekick.toggle", "Go",
                        [&model] {
                            return model.sidekick().mode() == Sidekick::Mode::closed ? "Show Sidekick" : "Hide Sidekick";
                        },
                        QKeySequence(Qt::CTRL | Qt::Key_J), {}, [&model] { model.sidekick().toggle(); }, true});
    commands.push_back({"palette", "Go", fixed("Command palette…"), QKeySequence(Qt::CTRL | Qt::Key_K), {},
                        [&model] { model.setPaletteShown(!model.showPalette()); }});

    commands.push_back({"scanAgain", "Clean", fixed("Scan again"), QKeySequence(Qt::CTRL | Qt::Key_R),
                        [&model] { return !model.cleanup().cleanupState().isScanning(); },
                        [&model] { model.cleanup().scanCleanup(); }});

    commands.push_back({"inspector", "View",
                        [&model] { return model.showInspector() ? "Hide Inspector" : "Show Inspector"; },
                        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), {},
                        [&model] { model.toggleInspector(); }});

    for (const auto& make : context.registry.commands()) {
        Command added = make(context);
        auto last = std::find_if(commands.rbegin(), commands.rend(), [&](const Command& c) { return c.menu == added.menu; });
        auto position = last == commands.rend() ? commands.end() : last.base();
        if (!added.after.empty())
            if (auto found = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.id == added.after; });
                found != commands.end())
                position = found + 1;
        commands.insert(position, std::move(added));
    }
    return commands;
}

}  // namespace kelvo::app
