/*
 * Assembles one ordered list of commands, the built-in ones first, then those made by the
 * registry's factories, each inserted at its place among the rest. Titles are functions, so those
 * that depend on the model give its state when called, not when the list was built. Many closures
 * hold the context or model by reference, so both must outlive the commands. The sidebar is read
 * once, so pages added later get no command until the list is built again.
 */
#include "KelvoMacApp/shell/app_commands.h"

#include <QApplication>

#include <algorithm>
#include <array>
#include <string_view>

#include "KelvoMacApp/shell/about_box.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

namespace {
// The menus in the bar's order; a menu not listed comes after them.
constexpr std::array<std::string_view, 4> kMenuOrder{"Kelvo", "Go", "Clean", "View"};
// The pages' rows lead the palette; the inspector's row ends the commands'.
constexpr int kPagesPalettePlace = -1;
constexpr int kInspectorPalettePlace = 90;

std::size_t menuRank(std::string_view menu) {
    // A listed menu gets its index, so "Go" is 1; an unlisted or empty name gets 4, the array's
    // size, and ranks after the others.
    return std::size_t(std::find(kMenuOrder.begin(), kMenuOrder.end(), menu) - kMenuOrder.begin());
}
}  // namespace

std::vector<Command> appCommands(AppContext& context, std::function<void()> openSettings, std::function<void()> quit) {
    AppModel& model = context.model;
    std::vector<Command> commands;
    auto fixed = [](std::string title) { return [title] { return title; }; };

    commands.push_back({.id = "about", .menu = "Kelvo", .title = fixed("About Kelvo"), .run = [&context] {
        // The dialog and its version text are made anew on each run, and exec blocks here until
        // the dialog closes.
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
        // The closures below keep this copy, so they do not depend on the loop or on the
        // registry's list staying unchanged.
        Page page = pages[position].page;
        // Position 0 gets the digit 1 and position 8 the digit 9; on macOS, Qt::CTRL stands for
        // the Command key.
        QKeySequence key = position < 9 ? QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(position))) : QKeySequence();
        // The row names its key, as the menu does; a page past the ninth has none.
        std::function<std::optional<std::string>()> keyDetail;
        if (!key.isEmpty())
            keyDetail = [text = key.toString(QKeySequence::PortableText).toStdString()] {
                return std::optional<std::string>(text);
            };
        commands.push_back({.id = "go." + std::string(rawValue(page)), .menu = "Go",
                            .title = fixed(std::string(pages[position].title)), .shortcut = key,
                            // An open palette closes first: the new page's keys never act under it.
                            .run = [&model, page] {
                                model.setPaletteShown(false);
                                model.setPage(page);
                            },
                            .paletteId = "go:" + std::string(rawValue(page)),
                            .paletteTitle = fixed("Go to " + std::string(pages[position].title)),
                            .paletteDetail = std::move(keyDetail),
                            .paletteSymbol = std::string(pages[position].symbol),
                            .palettePlace = kPagesPalettePlace});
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

    commands.push_back({.id = "inspector", .menu = "View",
                        .title = [&model] { return model.showInspector() ? "Hide Inspector" : "Show Inspector"; },
                        .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I),
                        .run = [&model] { model.toggleInspector(); },
                        .paletteId = "inspector",
                        .paletteTitle = [&model] { return model.showInspector() ? "Hide inspector" : "Show inspector"; },
                        .paletteDetail = [] { return std::optional<std::string>("\u2325\u2318I"); },
                        .paletteSymbol = "sidebar.trailing",
                        .palettePlace = kInspectorPalettePlace});

    // Insertion goes one command at a time, so a command's after field can name a built-in or one
    // added in an earlier round, but not one still to come.
    for (const auto& make : context.registry.commands()) {
        Command added = make(context);
        // At its menu's end; a menu not shown yet stands before the menus after it.
        auto last = std::find_if(commands.rbegin(), commands.rend(), [&](const Command& c) { return c.menu == added.menu; });
        auto position = last != commands.rend()
                            ? last.base()
                            : std::find_if(commands.begin(), commands.end(), [&](const Command& c) {
                                  // For a first "Clean" command, with rank 2, this stops at the
                                  // "View" inspector, rank 3, and inserts before it. An unlisted
                                  // menu finds nothing higher and goes to the end. Commands
                                  // without a menu are passed over, since their rank of 4 would
                                  // otherwise match.
                                  return !c.menu.empty() && menuRank(c.menu) > menuRank(added.menu);
                              });
        // A named predecessor overrides the place found by menu, even if it belongs to another
        // menu; an unknown id leaves that place as it was.
        if (!added.after.empty())
            if (auto found = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.id == added.after; });
                found != commands.end())
                position = found + 1;
        // Inserting can invalidate iterators into the vector, so the position is worked out afresh
        // for each command.
        commands.insert(position, std::move(added));
    }
    return commands;
}

}  // namespace kelvo::app
