#pragma once
// The chat menu of the floating card and the docked panel: a borderless
// button labelled with the current chat's title ("Sidekick" when none is
// current) whose menu holds "New chat", a divider when there are chats, and
// the first 20 chats in the assistant's order, the current one checked.
// The items are made each time the menu opens; choosing one makes that chat
// current. It keeps no state of its own.

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/sidekick/menu_button.h"

namespace kelvo::app {

class ThreadMenu : public MenuButton {
public:
    // At most this many chats are offered.
    static constexpr std::size_t kChats = 20;

    explicit ThreadMenu(AppContext& context, QWidget* parent = nullptr);

    // Makes the menu's items from the chats as they are now.
    void rebuild();

private:
    void refresh();

    AppContext& context_;
    Observer observer_;
};

}  // namespace kelvo::app
