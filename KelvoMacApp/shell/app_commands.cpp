#include "KelvoMacApp/shell/app_commands.h"

#include <QApplication>

#include <algorithm>

#include "KelvoMacApp/shell/about_box.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

std::vector<Command> appCommands(AppContext& context, std::function<void()> openSettings, std::function<void()> quit) {
    AppModel& model = context.model;
    std::vector<Command> commands;
    auto fixed = [](std::string title) { return [title] { return title; }; };

    commands.push_back({.id = "about", .menu = "Kelvo", .title = fixed("About Kelvo"), .run = [&context] {
        AboutBox about(context.theme, context.registry.appVersion(), QApplication::activeWindow());
        about.exec();
    }});
    commands.push_back({.id = "settings", .menu = "Kelvo", .title = fixed("Settings…"),
                        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Comma), .run = std::move(openSettings),
                        .dividerBefore = true});
    commands.push_back({.id = "quit", .menu = "Kelvo", .title = fixed("Quit Kelvo"),
                        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q), .run = std::move(quit), .dividerBefore = true});

    const std::vector<PageEntry>& pages = context.registry.sidebar();
    for (std::size_t position = 0; position < pages.size(); ++position) {
        Page page = pages[position].page;
        QKeySequence key = position < 9 ? QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(position))) : QKeySequence();
        commands.push_back({.id = "go." + std::string(rawValue(page)), .menu = "Go",
                            .title = fixed(std::string(pages[position].title)), .shortcut = key,
                            .run = [&model, page] { model.setPage(page); },
                            .paletteId = "go:" + std::string(rawValue(page)),
                            .paletteTitle = fixed("Go to " + std::string(pages[position].title)),
                            .paletteSymbol = std::string(pages[position].symbol)});
    }
    commands.push_back({.id = "sidekick.toggle",
                        .menu = "Go",
                        .title = [&model] {
                            return model.sidekick().mode() == Sidekick::Mode::closed ? "Show Sidekick" : "Hide Sidekick";
                        },
                        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_J),
                        .run = [&model] { model.sidekick().toggle(); },
                        .dividerBefore = true});
    commands.push_back({.id = "palette", .menu = "Go", .title = fixed("Command palette…"),
                        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_K),
                        .run = [&model] { model.setPaletteShown(!model.showPalette()); }});

    commands.push_back({.id = "scanAgain", .menu = "Clean", .title = fixed("Scan again"),
                        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_R),
                        .enabled = [&model] { return !model.cleanup().cleanupState().isScanning(); },
                        .run = [&model] { model.cleanup().scanCleanup(); },
                        .paletteId = "scan",
                        .paletteTitle = fixed("Scan for junk again"),
                        .paletteDetail = [] { return std::optional<std::string>("\u2318R"); },
                        .paletteSymbol = "arrow.clockwise"});

    commands.push_back({.id = "inspector", .menu = "View",
                        .title = [&model] { return model.showInspector() ? "Hide Inspector" : "Show Inspector"; },
                        .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I),
                        .run = [&model] { model.toggleInspector(); },
                        .paletteId = "inspector",
                        .paletteTitle = [&model] { return model.showInspector() ? "Hide inspector" : "Show inspector"; },
                        .paletteDetail = [] { return std::optional<std::string>("\u2325\u2318I"); },
                        .paletteSymbol = "sidebar.trailing"});

    // In the palette only.
    commands.push_back({.id = "mapHome", .title = fixed("Map home folder"),
                        .run = [&model] {
                            model.setPage(Page::storage);
                            model.storageMap().scanMap(model.home());
                        },
                        .paletteId = "map:home", .paletteTitle = fixed("Map home folder"),
                        .paletteSymbol = "square.grid.3x3.square"});
    commands.push_back({.id = "mapDisk", .title = fixed("Map the whole disk"),
                        .run = [&model] {
                            model.setPage(Page::storage);
                            model.storageMap().scanMap("/");
                        },
                        .paletteId = "map:disk", .paletteTitle = fixed("Map the whole disk"),
                        .paletteSymbol = "internaldrive"});
    commands.push_back({.id = "securityCheck", .title = fixed("Run security check"),
                        .run = [&model] {
                            model.setPage(Page::security);
                            model.security().runSecurityCheck();
                        },
                        .paletteId = "security", .paletteTitle = fixed("Run security check"),
                        .paletteDetail = [&model]() -> std::optional<std::string> {
                            const auto& report = model.security().securityReport();
                            if (!report) return std::nullopt;
                            return std::to_string(report->count(security::Severity::attention) +
                                                  report->count(security::Severity::review)) + " to review";
                        },
                        .paletteSymbol = "checkmark.shield"});
    commands.push_back({.id = "clearPlan", .title = fixed("Clear plan"), .run = [&model] { model.basket().clear(); },
                        .paletteId = "clear", .paletteTitle = fixed("Clear plan"), .paletteSymbol = "xmark.circle"});
    commands.push_back({.id = "openTrash", .title = fixed("Open Trash in Finder"),
                        .run = [&context] { context.workspace.openTrash(); },
                        .paletteId = "trash", .paletteTitle = fixed("Open Trash in Finder"), .paletteSymbol = "trash"});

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
