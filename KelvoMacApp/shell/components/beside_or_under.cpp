/*
 * Places a texts item and a controls item side by side, or one under the other when their natural
 * widths do not fit. `stacksAt` makes that choice and `arrange` turns it into rectangles.
 * Measuring (`heightForWidth`) and placing (`setGeometry`) both go through `arrange`, so the
 * height promised to the parent matches the result. Heights are cached by width until
 * `invalidate`, which each change of the items must therefore call. The layout owns both items,
 * but not the widget inside the controls' item.
 */
#include "KelvoMacApp/shell/components/beside_or_under.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace kelvo::app {

BesideOrUnder::BesideOrUnder(int beside, int under, QWidget* parent)
    : QLayout(parent), beside_(beside), under_(under) {
    // QLayout would otherwise take its margins from the style.
    setContentsMargins(0, 0, 0, 0);
}

BesideOrUnder::~BesideOrUnder() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void BesideOrUnder::setTexts(QLayout* texts) {
    addChildLayout(texts);
    delete std::exchange(texts_, texts);
    invalidate();
}

void BesideOrUnder::setControls(QWidget* controls) {
    addChildWidget(controls);
    // Deletes the former layout item alone; the widget it wrapped stays with its parent widget.
    delete std::exchange(controls_, new QWidgetItem(controls));
    invalidate();
}

void BesideOrUnder::addItem(QLayoutItem* item) {
    // QLayout::addWidget lands here: the first item is the texts, a later one the controls.
    if (!texts_)
        texts_ = item;
    else
        delete std::exchange(controls_, item);
    invalidate();
}

int BesideOrUnder::count() const { return (texts_ ? 1 : 0) + (controls_ ? 1 : 0); }

// Indexes have no gaps: with no texts, the controls are item 0. The destructor relies on this when
// it takes item 0 until none is left.
QLayoutItem* BesideOrUnder::itemAt(int index) const {
    if (index == 0) return texts_ ? texts_ : controls_;
    if (index == 1 && texts_) return controls_;
    return nullptr;
}

// The caller owns the item returned.
QLayoutItem* BesideOrUnder::takeAt(int index) {
    QLayoutItem* item = itemAt(index);
    if (item == texts_) texts_ = nullptr;
    if (item == controls_) controls_ = nullptr;
    if (item) invalidate();
    return item;
}

int BesideOrUnder::heightOf(const QLayoutItem* item, int width) const {
    if (!shows(item)) return 0;
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

// Takes the width with margins. Texts 200 wide, a gap of 12 and controls of 90 need 302 inside
// them: at 302 they stay side by side, at 301 they stack. An item shown alone never stacks.
bool BesideOrUnder::stacksAt(int width) const {
    if (!shows(texts_) || !shows(controls_)) return false;
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    return texts_->sizeHint().width() + beside_ + controls_->sizeHint().width() > inner;
}

BesideOrUnder::Boxes BesideOrUnder::arrange(const QRect& area) const {
    const QMargins margins = contentsMargins();
    // `area` comes without its margins and `stacksAt` takes them off again, so they are added back
    // here.
    const bool stacked = stacksAt(area.width() + margins.left() + margins.right());
    Boxes boxes;
    QSize controls;
    if (shows(controls_)) controls = controls_->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
    // The texts' width is settled before their height, which may depend on it by wrapping. In an
    // area 400 wide, controls of 90 and a gap of 12 leave 298.
    const int textsWidth = shows(controls_) && !stacked ? area.width() - beside_ - controls.width() : area.width();
    if (shows(texts_))
        boxes.texts = QRect(area.left(), area.top(), std::max(0, textsWidth), heightOf(texts_, textsWidth));
    if (shows(controls_)) {
        // QRect's `right()` and `bottom()` are the last pixel inside, hence the + 1: in an area
        // from 0, 400 wide, controls of 90 start at 399 + 1 - 90 = 310. Controls shown alone also
        // stand at the right.
        const QPoint at = !stacked           ? QPoint(area.right() + 1 - controls.width(), area.top())
                          : shows(texts_)    ? QPoint(area.left(), boxes.texts.bottom() + 1 + under_)
                                             : area.topLeft();
        boxes.controls = QRect(at, controls);
    }
    return boxes;
}

void BesideOrUnder::invalidate() {
    // A height kept past a change of text or visibility would give the parent the wrong room.
    heights_.clear();
    QLayout::invalidate();
}

int BesideOrUnder::heightForWidth(int width) const {
    if (auto known = std::ranges::find(heights_, width, &KnownHeight::width); known != heights_.end())
        return known->height;
    const QMargins margins = contentsMargins();
    // The area's height can be 0 because `arrange` reads just its position and width.
    const Boxes boxes = arrange(QRect(0, 0, width - margins.left() - margins.right(), 0));
    const int bottom = std::max(boxes.texts.isNull() ? 0 : boxes.texts.bottom() + 1,
                                boxes.controls.isNull() ? 0 : boxes.controls.bottom() + 1);
    const int height = bottom + margins.top() + margins.bottom();
    heights_.push_back({width, height});
    return height;
}

QSize BesideOrUnder::sizeHint() const {
    const QMargins margins = contentsMargins();
    int width = margins.left() + margins.right();
    if (shows(texts_)) width += texts_->sizeHint().width();
    // The gap counts only between two shown items. The sum is exactly what `stacksAt` compares
    // against, so at its hinted width the layout stays side by side.
    if (shows(controls_)) width += (shows(texts_) ? beside_ : 0) + controls_->sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize BesideOrUnder::minimumSize() const {
    // As narrow as the wider of the two, the controls under the texts.
    const QMargins margins = contentsMargins();
    int inner = 0;
    if (shows(texts_)) inner = std::max(inner, texts_->minimumSize().width());
    if (shows(controls_)) inner = std::max(inner, controls_->minimumSize().width());
    const int width = inner + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

void BesideOrUnder::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // `arrange` expects the margins already removed. Hidden items are then skipped and keep their
    // former geometry.
    const Boxes boxes = arrange(rect.marginsRemoved(contentsMargins()));
    if (shows(texts_)) texts_->setGeometry(boxes.texts);
    if (shows(controls_)) controls_->setGeometry(boxes.controls);
}

}  // namespace kelvo::app
