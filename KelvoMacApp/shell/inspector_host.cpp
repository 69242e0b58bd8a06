/*
 * Keeps one content widget in a column and swaps it as the model's page changes. One observer
 * tracks the page read and calls refresh, the other tracks the background colour read while
 * painting and calls update.
 */
#include "KelvoMacApp/shell/inspector_host.h"

#include <QPainter>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/inspector_placeholder.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

InspectorHost::InspectorHost(AppContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      observer_([this] { refresh(); }, this),
      paintObserver_([this] { update(); }, this) {
    setAccessibleName("Inspector");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    refresh();
}

void InspectorHost::refresh() {
    Page page{};
    observer_.track([&] { page = context_.model.page(); });
    auto registered = context_.registry.inspector(page);
    // The registration's number stands for the content: pages sharing one keep the widget, and
    // pages without one share the placeholder.
    std::optional<int> registration = registered ? std::optional<int>(registered->first) : std::nullopt;
    // A registered inspector reads the model itself; the host only swaps it
    // when the page has another one.
    if (shownOnce_ && registration == shownRegistration_) return;
    // Without this flag a first page with no registration would match the empty shownRegistration_
    // and get no content.
    shownOnce_ = true;
    shownRegistration_ = registration;
    // Deleted from the event loop, so old content whose own handler led here is not destroyed
    // during that call.
    if (content_) content_->deleteLater();
    content_ = registered ? registered->second(context_, this)
                          : makeInspectorPlaceholder(context_.theme, InspectorIdle{.keys = {}, .note = {}}, this);
    layout()->addWidget(content_);
}

void InspectorHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintObserver_.track([&] { painter.fillRect(rect(), context_.theme.color(Token::canvas)); });
}

}  // namespace kelvo::app
