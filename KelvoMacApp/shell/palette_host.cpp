#include "KelvoMacApp/shell/palette_host.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

PaletteHost::PaletteHost(AppContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setAccessibleName(shown("Command palette"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 80, 0, 0);
    QWidget* card = context.registry.paletteOverlay()
                        ? context.registry.paletteOverlay()(context, this)
                        : new EmptyState(context.theme, "magnifyingglass", shown("Command palette"),
                                         shown("Search and commands arrive with the command palette."), nullptr, this);
    card->setFixedSize(560, 320);
    card->setAutoFillBackground(true);
    column->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addStretch(1);
}

void PaletteHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor shade(0, 0, 0, 60);
    painter.fillRect(rect(), shade);
}

void PaletteHost::mousePressEvent(QMouseEvent*) { context_.model.setPaletteShown(false); }

void PaletteHost::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        context_.model.setPaletteShown(false);
    else
        QWidget::keyPressEvent(event);
}

}  // namespace kelvo::app
