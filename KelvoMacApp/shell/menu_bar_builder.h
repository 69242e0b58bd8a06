#pragma once
// Builds the window's menus from the command list and keeps each item's title
// and enabled state in step with the model.

#include <QMenuBar>

#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/command.h"

class QAction;

namespace kelvo::app {

class MenuBarBuilder : public QObject {
public:
    MenuBarBuilder(QMenuBar& bar, std::vector<Command> commands, QObject* parent);
    // The action of a command id, for tests.
    QAction* action(const std::string& id) const;

private:
    void refresh();

    std::vector<Command> commands_;
    std::vector<QAction*> actions_;
    Observer observer_;
};

}  // namespace kelvo::app
