/*
 * Fills a widget from edge to edge with a single chat view in its page style, parented to that
 * widget and destroyed with it.
 */
#include "KelvoMacApp/sidekick/sidekick_page.h"

#include <QVBoxLayout>

#include "KelvoMacApp/sidekick/sidekick_chat_view.h"

namespace kelvo::app {

SidekickPage::SidekickPage(AppContext& context, QWidget* parent)
    : QWidget(parent), chat_(new SidekickChatView(context, ChatStyle::page, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chat_);
}

}  // namespace kelvo::app
