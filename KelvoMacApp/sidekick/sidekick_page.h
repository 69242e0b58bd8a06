#pragma once
// The assistant's full page: the chat view in its page style and nothing
// around it. The window makes a new page each time the assistant page comes
// back, so the composer starts empty.

#include <QWidget>

#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class SidekickChatView;

class SidekickPage : public QWidget {
public:
    SidekickPage(AppContext& context, QWidget* parent = nullptr);
    SidekickChatView* chatView() const { return chat_; }

private:
    SidekickChatView* chat_;
};

}  // namespace kelvo::app
