#include "KelvoMacApp/sidekick/floating_card.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"

namespace kelvo::app {

FloatingCard::FloatingCard(AppContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new SidekickChatView(context, ChatStyle::floating, this));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, int(0.22 * 255)));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 10);
    setGraphicsEffect(shadow);
}

void FloatingCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, QRectF(rect()), kRadius, context_.theme.color(Token::overlay));
}

}  // namespace kelvo::app
