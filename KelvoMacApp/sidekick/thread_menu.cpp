/*
 * Keeps the button's label in step with the current chat through observer_, and refills the menu
 * on aboutToShow rather than on each change to the chats. The constructor does both once, so the
 * button has a label and the menu has items before the first signal arrives.
 */
#include "KelvoMacApp/sidekick/thread_menu.h"

#include <QMenu>

#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

ThreadMenu::ThreadMenu(AppContext& context, QWidget* parent)
    : MenuButton(context.theme, FontRole::headline, parent), context_(context), observer_([this] { refresh(); }, this) {
    connect(menu(), &QMenu::aboutToShow, this, [this] { rebuild(); });
    refresh();
    rebuild();
}

void ThreadMenu::refresh() {
    QString label;
    observer_.track([&] {
        const SidekickThread* current = context_.model.sidekick().current();
        label = current ? oneLine(current->title) : shown("Sidekick");
    });
    setLabel({}, label);
}

void ThreadMenu::rebuild() {
    QMenu* items = menu();
    items->clear();
    Sidekick& sidekick = context_.model.sidekick();
    items->addAction(shown("New chat"), this, [&sidekick] { sidekick.newThread(); });
    const std::vector<SidekickThread>& threads = sidekick.threads();
    if (!threads.empty()) items->addSeparator();
    const SidekickThread* current = sidekick.current();
    for (std::size_t at = 0; at < threads.size() && at < kChats; ++at) {
        // The action below copies the id instead of holding this reference, which a later change
        // to the vector could leave dangling.
        const SidekickThread& thread = threads[at];
        // "&" in a title is a letter, not a shortcut mark.
        QAction* item = items->addAction(oneLine(thread.title).replace("&", "&&"), this,
                                         [&sidekick, id = thread.id] { sidekick.setCurrentID(id); });
        item->setCheckable(true);
        // Compared by address, so a check mark needs current() to point into the very vector
        // threads() returns. Of two chats with one id, at most one is checked.
        item->setChecked(current == &thread);
    }
}

}  // namespace kelvo::app
