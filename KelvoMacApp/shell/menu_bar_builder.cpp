/*
 * Creates the menu items once, then lets refresh fill in titles and enabled states, at the end of
 * construction and again through the observer. commands_ and actions_ run in parallel: an index
 * means the same command in both.
 */
#include "KelvoMacApp/shell/menu_bar_builder.h"

#include <QAction>
#include <QMenu>

#include <map>

#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

MenuBarBuilder::MenuBarBuilder(QMenuBar& bar, std::vector<Command> commands, QObject* parent)
    : QObject(parent), commands_(std::move(commands)), observer_([this] { refresh(); }, this) {
    std::map<std::string, QMenu*> menus;
    for (const Command& command : commands_) {
        if (command.menu.empty()) {
            // Holds the place of a command without a menu, so later indexes still match; refresh
            // skips it and action answers null for it.
            actions_.push_back(nullptr);
            continue;
        }
        // A menu is added when a command first names it, so the bar follows the command list and
        // not the map's sorting.
        QMenu*& menu = menus[command.menu];
        if (!menu) menu = bar.addMenu(shown(command.menu));
        if (command.dividerBefore) menu->addSeparator();
        QAction* action = menu->addAction(QString{});
        action->setShortcut(command.shortcut);
        action->setShortcutContext(Qt::ApplicationShortcut);
        connect(action, &QAction::triggered, this, [run = command.run] { run(); });
        actions_.push_back(action);
    }
    refresh();
}

QAction* MenuBarBuilder::action(const std::string& id) const {
    for (std::size_t index = 0; index < commands_.size(); ++index)
        if (commands_[index].id == id) return actions_[index];
    return nullptr;
}

void MenuBarBuilder::refresh() {
    observer_.track([this] {
        for (std::size_t index = 0; index < commands_.size(); ++index) {
            const Command& command = commands_[index];
            if (!actions_[index]) continue;
            actions_[index]->setText(shown(command.title()));
            // A command without an enabled function counts as enabled.
            actions_[index]->setEnabled(!command.enabled || command.enabled());
        }
    });
}

}  // namespace kelvo::app
