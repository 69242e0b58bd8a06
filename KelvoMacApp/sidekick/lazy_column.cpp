/*
 * Stacks rows in a scroll area while keeping widgets only for those near the view. Scrolling leads
 * through followView to reach, which alternates relayout with building near rows and releasing far
 * ones until the heights settle. Child height changes arrive through the event filter as one
 * posted layout request, which runs relayout alone. Each slot keeps its row's top and height, so
 * the column has its full length even where no widget exists.
 */
#include "KelvoMacApp/sidekick/lazy_column.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "KelvoMacApp/sidekick/banded.h"

namespace kelvo::app {

LazyColumn::LazyColumn(QScrollArea& area, Build build, Estimate estimate, QMargins insets, int spacing, int maxWidth)
    : QWidget(&area),
      area_(area),
      build_(std::move(build)),
      estimate_(std::move(estimate)),
      insets_(insets),
      spacing_(spacing),
      maxWidth_(maxWidth) {
    setAutoFillBackground(false);
    // It paints nothing of its own and grows at the bottom: a longer column
    // repaints only what it adds, not every row in view.
    setAttribute(Qt::WA_StaticContents);
    connect(area.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followView(); });
}

void LazyColumn::setLeading(std::vector<QWidget*> widgets) {
    leading_ = std::move(widgets);
    for (QWidget* widget : leading_) widget->installEventFilter(this);
}

void LazyColumn::setTrailing(std::vector<QWidget*> widgets) {
    trailing_ = std::move(widgets);
    for (QWidget* widget : trailing_) widget->installEventFilter(this);
}

// Only a pinned row gets its widget here; the row has no valid place until the next relayout.
void LazyColumn::appendRow(bool pinned) {
    slots_.push_back(Slot{.pinned = pinned});
    if (pinned) build(slots_.size() - 1);
}

// Both heights are forgotten because the content they were taken from has changed. An unpinned row
// that is rebuilt stays without a widget until reach finds it near.
void LazyColumn::rowChanged(std::size_t index, bool pinned, bool rebuild) {
    Slot& slot = slots_[index];
    slot.pinned = pinned;
    slot.measured = slot.estimated = -1;
    if (rebuild) release(index);
    if (pinned && !slot.widget) build(index);
}

void LazyColumn::clearRows() {
    for (std::size_t i = 0; i < slots_.size(); ++i) release(i);
    slots_.clear();
    // New rows have no tops yet, so the next relayout must not pick one as its anchor.
    laidOut_ = false;
}

int LazyColumn::contentWidth() const {
    int width = area_.viewport()->width();
    return maxWidth_ > 0 ? std::min(width, maxWidth_) : width;
}

int LazyColumn::heightOf(QWidget* widget, int width) const {
    // The minimum hint is a floor, so a row isn't squeezed below what its own layout needs.
    if (widget->hasHeightForWidth()) return std::max(widget->heightForWidth(width), widget->minimumSizeHint().height());
    return widget->sizeHint().height();
}

// Prefers the live widget's height, then the last height measured before release, then the
// estimate. width_ must already be set, as the heights are taken for it.
int LazyColumn::rowHeight(std::size_t index) {
    Slot& slot = slots_[index];
    int inner = width_ - insets_.left() - insets_.right();
    if (slot.widget) {
        if (slot.measured < 0) slot.measured = heightOf(slot.widget, inner);
        return slot.measured;
    }
    if (slot.measured >= 0) return slot.measured;
    if (slot.estimated < 0) slot.estimated = estimate_(index, inner);
    return slot.estimated;
}

void LazyColumn::build(std::size_t index) {
    Slot& slot = slots_[index];
    if (slot.widget) return;
    slot.widget = build_(index, this);
    slot.measured = -1;
    slot.widget->installEventFilter(this);
    // Measured as it will be shown: the style's fonts and margins first.
    slot.widget->ensurePolished();
    // A child added to a parent that is already visible stays hidden until shown.
    slot.widget->show();
}

// Leaves slot.measured alone, so the empty place keeps its height and the rows below don't jump.
void LazyColumn::release(std::size_t index) {
    Slot& slot = slots_[index];
    if (!slot.widget) return;
    delete slot.widget;
    slot.widget = nullptr;
}

void LazyColumn::relayout() {
    // Setting geometry, resizing and moving the scroll bar can all call back into this class; the
    // flag stops such a nested pass.
    if (laying_) return;
    laying_ = true;
    int width = contentWidth();
    if (width != width_) {
        width_ = width;
        // Every height was taken at the old width, including those of released rows.
        for (Slot& slot : slots_) slot.measured = slot.estimated = -1;
    }
    // The first row the view shows, to keep it where it is.
    QScrollBar* bar = area_.verticalScrollBar();
    int view = bar->value();
    std::size_t anchor = slots_.size();
    int anchorTop = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (laidOut_ && slots_[i].top + rowHeight(i) > view) {
            anchor = i;
            anchorTop = slots_[i].top;
            break;
        }

    int left = (area_.viewport()->width() - width) / 2 + insets_.left();
    int inner = width - insets_.left() - insets_.right();
    int y = insets_.top();
    bool any = false;
    auto place = [&](QWidget* widget, int height) {
        // Spacing goes between items only: with a top inset of 10, spacing 8 and heights 20 and
        // 30, the tops are 10 and 38. Hidden widgets are skipped and leave no gap.
        if (any) y += spacing_;
        widget->setGeometry(left, y, inner, height);
        y += height;
        any = true;
    };
    for (QWidget* widget : leading_)
        if (!widget->isHidden()) place(widget, heightOf(widget, inner));
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        int height = rowHeight(i);
        if (any) y += spacing_;
        slots_[i].top = y;
        if (slots_[i].widget) slots_[i].widget->setGeometry(left, y, inner, height);
        y += height;
        any = true;
    }
    for (QWidget* widget : trailing_)
        if (!widget->isHidden()) place(widget, heightOf(widget, inner));
    int total = y + insets_.bottom();
    setMinimumHeight(total);
    resize(area_.viewport()->width(), std::max(total, area_.viewport()->height()));
    laidOut_ = true;
    // If the anchor moves from 480 to 520 with the view at 500, the bar goes to 540 and the row
    // still starts 20 above the view. This comes after the resize because the bar clamps to its
    // range.
    if (anchor < slots_.size() && slots_[anchor].top != anchorTop) bar->setValue(view + slots_[anchor].top - anchorTop);
    laying_ = false;
}

void LazyColumn::reach(int top, int bottom) {
    int screen = std::max(1, area_.viewport()->height());
    bool changed = false;
    // Estimates may be wrong, so building can shift which rows are near. Three passes bound the
    // work when heights keep changing.
    for (int pass = 0; pass < 3; ++pass) {
        relayout();
        bool built = false;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            Slot& slot = slots_[i];
            int rowTop = slot.top, rowEnd = slot.top + rowHeight(i);
            bool near = rowEnd >= top - screen && rowTop <= bottom + screen;
            // With a 600 high viewport showing 3000 to 3600, rows touching 2400 to 4200 are built,
            // and those ending before 1200 or starting after 5400 are released. Rows between keep
            // their state, so small scrolls don't build and drop the same row.
            bool far = rowEnd < top - 3 * screen || rowTop > bottom + 3 * screen;
            if (near && !slot.widget) {
                build(i);
                built = true;
            } else if (far && slot.widget && !slot.pinned) {
                // Measured once more while the widget still exists, as this height stands in for
                // it afterwards.
                slot.measured = heightOf(slot.widget, width_ - insets_.left() - insets_.right());
                release(i);
                changed = true;
            }
        }
        // Built rows measure their real heights, which may bring others near.
        if (!built) break;
        changed = true;
    }
    if (changed) relayout();
    // Rows that make only what the view reaches of themselves learn how much.
    for (Slot& slot : slots_)
        if (auto* banded = dynamic_cast<Banded*>(slot.widget))
            banded->setBand(top - screen - slot.top, bottom + screen - slot.top);
}

int LazyColumn::rowBottom(std::size_t index) {
    relayout();
    int bottom = slots_[index].top + rowHeight(index);
    reach(bottom - area_.viewport()->height(), bottom);
    // Read again, because building the rows around it may have replaced estimates with real
    // heights and moved this one.
    return slots_[index].top + rowHeight(index);
}

void LazyColumn::followView() {
    if (laying_ || held_) return;
    int view = area_.verticalScrollBar()->value();
    reach(view, view + area_.viewport()->height());
}

void LazyColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (contentWidth() != width_) followView();
}

bool LazyColumn::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        relayout();
        return true;
    }
    return QWidget::event(event);
}

bool LazyColumn::eventFilter(QObject* watched, QEvent* event) {
    // A live row or a fixed item asks for another height.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::ShowToParent ||
        event->type() == QEvent::HideToParent) {
        for (Slot& slot : slots_)
            if (slot.widget == watched) slot.measured = -1;
        // Posted layout requests are merged into one.
        if (!laying_) QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kelvo::app
