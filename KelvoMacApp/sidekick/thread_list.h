#pragma once
// The chat list: the "Chats" header with the new-chat button, then every
// chat in the assistant's order as a row (title over provider · age, a
// spinner while its run goes, the current chat selected), or "No chats
// yet." when there are none. It keeps no state: it follows the chats, the
// current chat and the running chat, and changes them only through the
// assistant's verbs.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class IconButton;
class ThemedLabel;
class ThreadListView;
class ThreadRows;

class ThreadList : public QWidget {
public:
    explicit ThreadList(AppContext& context, QWidget* parent = nullptr);

    ThreadListView* view() const { return view_; }
    ThreadRows& rows() const { return *rows_; }
    IconButton* newChatButton() const { return newChat_; }
    ThemedLabel* emptyText() const { return empty_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void reload();

    AppContext& context_;
    ThreadRows* rows_;
    ThreadListView* view_ = nullptr;
    IconButton* newChat_ = nullptr;
    ThemedLabel* empty_ = nullptr;
    Observer observer_;
    Observer paintObserver_;
};

}  // namespace kelvo::app
