/*
 * Wraps a scroll area around one content widget whose vertical layout holds the blocks. Blocks are
 * appended to that layout and taken out together, while the scroll area and the content widget
 * stay in place for the next build.
 */
#include "KelvoMacApp/shell/components/inspector_column.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace kelvo::app {

namespace {
// takeAt hands over ownership, so the item is deleted here; a nested layout is its own item and
// must be emptied first. A widget goes through deleteLater, so one whose signal led here outlives
// its handler.
void empty(QLayout& layout) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        if (QLayout* inner = item->layout()) empty(*inner);
        delete item;
    }
}
}  // namespace

InspectorColumn::InspectorColumn(ScrollFocus focus, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // A tab stop of its own is named, so that a screen reader says what the focus is on.
    if (focus == ScrollFocus::buttonsOnly) scroll->setFocusPolicy(Qt::NoFocus);
    else scroll->setAccessibleName("Inspector details");
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    content_ = new QWidget(scroll);
    content_->setAutoFillBackground(false);
    blocks_ = new QVBoxLayout(content_);
    blocks_->setContentsMargins(16, 16, 16, 16);
    blocks_->setSpacing(24);
    scroll->setWidget(content_);
}

QVBoxLayout* InspectorColumn::addBlock() {
    auto* block = new QVBoxLayout;
    block->setSpacing(6);
    blocks_->addLayout(block);
    return block;
}

// `placeholder` must already have a layout, as its margins are zeroed through it.
void InspectorColumn::addPlaceholder(QWidget* placeholder) {
    placeholder->layout()->setContentsMargins(0, 0, 0, 0);
    blocks_->addWidget(placeholder);
}

void InspectorColumn::clear() { empty(*blocks_); }

}  // namespace kelvo::app
