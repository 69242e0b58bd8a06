/*
 * Holds one child in the window's corner, either the pill or the chat card, and swaps them as the
 * assistant's mode changes. refresh() follows the mode and replaces the child, place() puts it at
 * the bottom right inside the margins, and paintEvent draws its shadow in those margins. `open_`
 * tells which of the two `content_` is, so they must change together.
 */
#include "KelvoMacApp/sidekick/sidekick_corner.h"

#include <QPainter>

#include "KelvoMacApp/sidekick/floating_card.h"
#include "KelvoMacApp/sidekick/sidekick_pill.h"

namespace kelvo::app {

namespace {
// The window makes the corner for a docked assistant only when the window has
// no room for the panel: the card stands in for it.
bool cardMode(Sidekick::Mode mode) { return mode == Sidekick::Mode::floating || mode == Sidekick::Mode::docked; }
}  // namespace

SidekickCorner::SidekickCorner(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), observer_([this] { refresh(); }, this) {
    refresh();
}

QSize SidekickCorner::sizeHint() const {
    // From the mode, not from what shows: the window may place the corner
    // before the corner has followed a new mode.
    bool open = cardMode(context_.model.sidekick().mode());
    QSize inner = open ? QSize(kCardWidth, kCardMaxHeight) : SidekickPill::natural();
    // Adds the same margins that place() takes off, so at this size the content gets its full
    // natural size.
    return inner.grownBy(open ? kMargins : kPillMargins);
}

// The cast holds because with `open_` false, `content_` is a pill or null.
SidekickPill* SidekickCorner::pill() const { return open_ ? nullptr : static_cast<SidekickPill*>(content_); }

QWidget* SidekickCorner::card() const { return open_ ? content_ : nullptr; }

void SidekickCorner::refresh() {
    bool open = false;
    observer_.track([&] { open = cardMode(context_.model.sidekick().mode()); });
    // A change between floating and docked keeps the same card, and with it the text being typed.
    if (content_ && open == open_) return;
    if (content_) {
        content_->hide();
        // Deletion waits for the event loop: a click on the pill opens the assistant, so the pill
        // may still be sending its signal here.
        content_->deleteLater();
    }
    // Set before place(), which picks the margins and size by it.
    open_ = open;
    if (open) {
        content_ = new FloatingCard(context_, this);
    } else {
        auto* pill = new SidekickPill(context_.theme, this);
        connect(pill, &QAbstractButton::clicked, this, [this] { context_.model.sidekick().open(); });
        content_ = pill;
    }
    place();
    content_->show();
    updateGeometry();
}

void SidekickCorner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void SidekickCorner::paintEvent(QPaintEvent*) {
    if (!content_) return;
    static const ShadowLook pill{.radius = 20, .colour = QColor(0, 0, 0, int(0.14 * 255)), .blur = 12, .offset = {0, 6}};
    static const ShadowLook card{.radius = FloatingCard::kRadius, .colour = QColor(0, 0, 0, int(0.22 * 255)), .blur = 20,
                                 .offset = {0, 10}};
    QPainter painter(this);
    shadow_.paint(painter, content_->geometry(), open_ ? card : pill);
}

void SidekickCorner::place() {
    if (!content_) return;
    // The shadow is painted by this widget, not by the content, so it must be redrawn when the
    // content moves.
    update();
    QRect inner = rect().marginsRemoved(open_ ? kMargins : kPillMargins);
    QSize size = open_ ? QSize(kCardWidth, std::min(kCardMaxHeight, inner.height())) : SidekickPill::natural();
    // QRect's right() and bottom() are the last pixel inside, so 1 is added to reach the edge:
    // from x 0 and 100 wide, right() is 99. In a very low window the height could turn negative
    // and is held at 0.
    content_->setGeometry(inner.right() + 1 - size.width(), inner.bottom() + 1 - size.height(), size.width(),
                          std::max(0, size.height()));
}

}  // namespace kelvo::app
