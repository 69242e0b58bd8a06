/*
 * Lays items out from left to right and breaks them into lines for a given width. heightForWidth
 * and setGeometry both go through arrange, the first to measure and the second to place, so the
 * height reported and the placement agree. The layout owns its items until takeAt hands one to the
 * caller.
 */
#include "KelvoMacApp/shell/components/wrapping_row.h"

#include <QWidget>

#include <algorithm>

namespace kelvo::app {

WrappingRow::WrappingRow(int spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// takeAt answers null once the list is empty, which ends the loop.
WrappingRow::~WrappingRow() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrappingRow::addItem(QLayoutItem* item) { items_.push_back(item); }

QLayoutItem* WrappingRow::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[std::size_t(index)] : nullptr;
}

QLayoutItem* WrappingRow::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[std::size_t(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

int WrappingRow::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// At its narrowest the row has one item to a line, so the widest minimum is enough; the height of
// further lines comes from heightForWidth.
QSize WrappingRow::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    return size;
}

QSize WrappingRow::sizeHint() const {
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        width += (width > 0 ? spacing_ : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    return {width, height};
}

void WrappingRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrappingRow::arrange(const QRect& area, bool place) const {
    // Lines first, then each line's items centred on its height.
    std::vector<std::vector<QLayoutItem*>> lines(1);
    int used = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        int width = item->sizeHint().width();
        // The first item of a line is taken however wide it is, so no item is dropped. With
        // spacing 8 and width 200, items of 90, 90 and 50 use 188 and then would need 246, so the
        // third starts a new line.
        if (!lines.back().empty() && used + spacing_ + width > area.width()) {
            lines.emplace_back();
            used = 0;
        }
        used += (lines.back().empty() ? 0 : spacing_) + width;
        lines.back().push_back(item);
    }
    int top = area.top();
    for (const auto& line : lines) {
        if (line.empty()) continue;
        int height = 0;
        for (QLayoutItem* item : line) height = std::max(height, item->sizeHint().height());
        int left = area.left();
        for (QLayoutItem* item : line) {
            QSize size = item->sizeHint();
            if (place) item->setGeometry(QRect(QPoint(left, top + (height - size.height()) / 2), size));
            left += size.width() + spacing_;
        }
        top += height + spacing_;
    }
    // The loop adds spacing after the last line too, so it comes off here: two lines of 28 with
    // spacing 8 move top by 72 and give 64.
    return top == area.top() ? 0 : top - area.top() - spacing_;
}

}  // namespace kelvo::app
