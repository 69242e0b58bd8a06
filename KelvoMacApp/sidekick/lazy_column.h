#pragma once
// The transcript's column inside its scroll area: fixed widgets before the
// rows (the notice, the introduction) and after them (the working row), and
// rows whose widgets exist only near the visible band. A row out of reach
// stands as its estimated height (or the height it last measured at this
// width) until it comes within a screen of the view, when `build` makes its
// widget; a row more than three screens away gives its widget up, unless it
// is pinned. When rows above the view change height, the view moves with
// them, so what is on screen stays put.

#include <QMargins>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;

namespace kelvo::app {

class LazyColumn : public QWidget {
public:
    // The widget of row `index`, made a child of the column.
    using Build = std::function<QWidget*(std::size_t index, QWidget* parent)>;
    // A guess at row `index`'s height at `width`, before it is built.
    using Estimate = std::function<int(std::size_t index, int width)>;

    LazyColumn(QScrollArea& area, Build build, Estimate estimate, QMargins insets, int spacing, int maxWidth);

    void setLeading(std::vector<QWidget*> widgets);
    void setTrailing(std::vector<QWidget*> widgets);

    std::size_t rowCount() const { return slots_.size(); }
    void appendRow(bool pinned);
    // The row's text or kind changed: a live widget (kept) measures again;
    // `rebuild` drops it so that `build` makes it anew.
    void rowChanged(std::size_t index, bool pinned, bool rebuild);
    void clearRows();
    // Row `index`'s widget; null while it is out of reach.
    QWidget* widget(std::size_t index) const { return slots_[index].widget; }

    // Places everything at the current width and sizes the column.
    void relayout();
    // Builds the rows within a screen of [top, bottom] (column coordinates)
    // and lets go of the far ones.
    void reach(int top, int bottom);
    // Where row `index` ends, in column coordinates, once the rows around it
    // are built.
    int rowBottom(std::size_t index);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Slot {
        QWidget* widget = nullptr;
        int measured = -1;  // at width_, -1 when not measured
        int top = 0;
        bool pinned = false;
    };
    int contentWidth() const;
    int heightOf(QWidget* widget, int width) const;
    int rowHeight(std::size_t index);
    void build(std::size_t index);
    void release(std::size_t index);
    void followView();

    QScrollArea& area_;
    Build build_;
    Estimate estimate_;
    QMargins insets_;
    int spacing_;
    int maxWidth_;
    std::vector<QWidget*> leading_, trailing_;
    std::vector<Slot> slots_;
    int width_ = -1;
    bool laying_ = false;
    bool laidOut_ = false;
};

}  // namespace kelvo::app
