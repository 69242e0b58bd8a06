/*
 * Fills a rounded card and lays the floating chat view over it edge to edge. The view is a child
 * of the card, so it is painted after the fill and destroyed with the card.
 */
#include "KelvoMacApp/sidekick/floating_card.h"

#include <QPainter>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"

namespace kelvo::app {

FloatingCard::FloatingCard(AppContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new SidekickChatView(context, ChatStyle::floating, this));
}

void FloatingCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, QRectF(rect()), kRadius, context_.theme.color(Token::overlay));
}

}  // namespace kelvo::app
