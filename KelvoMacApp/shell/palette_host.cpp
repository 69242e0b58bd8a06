#include "KelvoMacApp/shell/palette_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

namespace {
constexpr int kPanelTop = 90;
constexpr int kPanelWidth = 600;
constexpr double kPanelRadius = 12;
}  // namespace

PaletteHost::PaletteHost(AppContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setAccessibleName(shown("Command palette"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kPanelTop, 0, 0);
    if (context.registry.paletteOverlay()) {
        panel_ = context.registry.paletteOverlay()(context, this);
    } else {
        panel_ = new EmptyState(context.theme, "magnifyingglass", shown("Command palette"),
                                shown("Search and commands arrive with the command palette."), nullptr, this);
        panel_->setFixedSize(kPanelWidth, 320);
        panel_->setAutoFillBackground(true);
    }
    panel_->setFixedWidth(kPanelWidth);
    column->addWidget(panel_, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addStretch(1);
    // Focus given to the overlay goes on into the panel (its search field).
    setFocusProxy(panel_);
    panel_->installEventFilter(this);
    // The open palette takes the keys: focus that a view under it takes (a
    // page that focuses its list as it changes) comes back, so Escape and
    // typing still reach the palette.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!context_.model.showPalette() || !isVisible()) return;  // closing: focus goes where it will
        if (now && now != this && !isAncestorOf(now) && now->window() == window()) setFocus();
    });
}

bool PaletteHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) update();
    return QWidget::eventFilter(watched, event);
}

void PaletteHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 46));
    if (!panel_) return;
    // The panel's shadow: black at 30 %, spread over 30 points, 12 down.
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF panel = QRectF(panel_->geometry()).translated(0, 12);
    constexpr int kSteps = 10;
    for (int step = kSteps; step >= 1; --step) {
        double spread = 30.0 * step / kSteps;
        QPainterPath shape;
        shape.addRoundedRect(panel.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                             kPanelRadius + spread / 2, kPanelRadius + spread / 2);
        painter.fillPath(shape, QColor(0, 0, 0, int(255 * 0.30 / kSteps)));
    }
}

void PaletteHost::mousePressEvent(QMouseEvent*) { context_.model.setPaletteShown(false); }

void PaletteHost::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Offered back by the panel, which had nothing to do with it.
    if (forwarding_) {
        event->ignore();
        return;
    }
    // The panel has it first (a panel that passed it up gets it once more,
    // and passes it up again).
    if (panel_) {
        forwarding_ = true;
        QKeyEvent offered(event->type(), event->key(), event->modifiers());
        QApplication::sendEvent(panel_, &offered);
        forwarding_ = false;
        if (offered.isAccepted()) return;
    }
    context_.model.setPaletteShown(false);
}

}  // namespace kelvo::app
