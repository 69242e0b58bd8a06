/*
 * Lays out the chat list and refills it from the model. reload() reads the chats, the current one
 * and the running one under an observer, hands the resulting rows to the shared ThreadRows model,
 * and then switches between the list and the empty text. A second observer covers painting, so a
 * theme change repaints the background without rebuilding any rows.
 */
#include "KelvoMacApp/sidekick/thread_list.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/icon_button.h"
#include "KelvoMacApp/sidekick/thread_list_view.h"
#include "KelvoMacApp/sidekick/thread_rows.h"

namespace kelvo::app {

ThreadList::ThreadList(AppContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      rows_(new ThreadRows(context.clock, this)),
      observer_([this] { reload(); }, this),
      paintObserver_([this] { update(); }, this) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(44);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(new Eyebrow(context.theme, shown("Chats"), Token::textTertiary, header));
    row->addStretch(1);
    newChat_ = new IconButton(context.theme, "square.and.pencil", "New chat (⇧⌘N)", header);
    connect(newChat_, &QAbstractButton::clicked, this, [this] { context_.model.sidekick().newThread(); });
    row->addWidget(newChat_);
    column->addWidget(header);

    view_ = new ThreadListView(context, *rows_, this);
    column->addWidget(view_, 1);
    empty_ = new ThemedLabel(context.theme, FontRole::callout, Token::textTertiary, shown("No chats yet."), this);
    empty_->setContentsMargins(12, 12, 12, 12);
    column->addWidget(empty_);
    // This is item 3 of the column, after the header, the list and the empty text. reload() sets
    // its stretch by that number, so adding or moving an item means changing it there too.
    column->addStretch(0);
    reload();
}

void ThreadList::reload() {
    std::vector<ThreadRow> rows;
    observer_.track([&] {
        const Sidekick& sidekick = context_.model.sidekick();
        rows = threadRows(sidekick.threads(), sidekick.currentID(), sidekick.workingThread());
    });
    // Done before the lines below, which read the row count and the working row from the updated
    // model.
    rows_->update(std::move(rows));
    bool none = rows_->rowCount() == 0;
    view_->setVisible(!none);
    empty_->setVisible(none);
    // With no rows the text stands at the top and the rest stays empty.
    static_cast<QBoxLayout*>(layout())->setStretch(3, none ? 1 : 0);
    view_->followWorking();
}

void ThreadList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour is read inside track() so that a change of it calls update().
    paintObserver_.track([&] { painter.fillRect(rect(), context_.theme.color(Token::canvas)); });
}

}  // namespace kelvo::app
