#pragma once
// The frame of an inspector built as a column of blocks: it scrolls up and
// down only, has no frame of its own and shows the panel's background, keeps
// 16 px in from the panel's edges and 24 px between blocks. The inspector
// empties it and builds its blocks again when what it shows changes.

#include <QWidget>

class QVBoxLayout;

namespace kelvo::app {

class InspectorColumn : public QWidget {
public:
    // Whether the scrolling area is a tab stop of its own (named "Inspector
    // details", so the keyboard can scroll a long inspector); an inspector
    // whose buttons take the focus leaves the area out of the tab chain.
    enum class ScrollFocus { tabStop, buttonsOnly };

    explicit InspectorColumn(ScrollFocus focus, QWidget* parent = nullptr);

    // The parent of every block's widgets.
    QWidget* content() const { return content_; }
    // The column's layout, for a block added whole (a widget, a row, the closing stretch).
    QVBoxLayout* blocks() const { return blocks_; }
    // A new block at the bottom of the column, its items 6 px apart.
    QVBoxLayout* addBlock();
    // `placeholder` (the idle inspector content) as a block, inside the
    // column's padding instead of its own.
    void addPlaceholder(QWidget* placeholder);
    // Takes out every block, nested layouts at any depth included; their
    // widgets are deleted on the next turn of the event loop.
    void clear();

private:
    QWidget* content_;
    QVBoxLayout* blocks_;
};

}  // namespace kelvo::app
