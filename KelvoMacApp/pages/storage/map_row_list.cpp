/*
 * Scrolls a long list of nodes while keeping widgets only for the rows in view. A change in the
 * list drops the built rows and goes back to the top; scrolling and resizing keep the rows still
 * in view and move them. Both paths end in placeRows, which works out the visible range from the
 * scroll bar and the fixed row stride.
 */
#include "KelvoMacApp/pages/storage/map_row_list.h"

#include <QScrollBar>

#include "KelvoMacApp/shell/components/hairline.h"

namespace kelvo::app {

MapRowList::MapRowList(AppContext& context, Nodes nodes, MapRow::Form form, QWidget* parent)
    : QAbstractScrollArea(parent),
      context_(context),
      nodes_(std::move(nodes)),
      form_(form),
      // the row and its hairline
      stride_((form == MapRow::Form::child ? MapRow::childHeight : MapRow::largeFileHeight) + 1),
      observer_([this] { reload(); }, this) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(stride_);
    reload();
}

// The map is ordered by index, so the rows come out from top to bottom.
std::vector<MapRow*> MapRowList::rows() const {
    std::vector<MapRow*> made;
    for (const auto& [index, built] : built_) made.push_back(built.row);
    return made;
}

void MapRowList::reload() {
    // The rows show the old children: drop them all; they may be handling
    // the click that changed the list, so they go on the next turn.
    for (auto& [index, built] : built_) {
        // Deletion waits for the event loop, so the old row is hidden now to keep it from showing
        // among the new ones.
        built.row->hide();
        built.row->deleteLater();
        built.line->deleteLater();
    }
    built_.clear();
    // The result is dropped: this read only lets the observer record what the list depends on.
    observer_.track([&] { nodes_(context_.model); });
    verticalScrollBar()->setValue(0);
    // Needed even after the line above, since a bar already at 0 doesn't move and so calls
    // nothing.
    placeRows();
}

// With a stride of 37, a viewport of 370 and a scroll value of 100, first is 2 and last is 470 /
// 37 + 1 = 13, so rows 2 to 12 exist, the outer two partly in view.
void MapRowList::placeRows() {
    const auto& children = nodes_(context_.model);
    int total = int(children.size()) * stride_;
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    // Read after the range is set, because a shorter range can pull the value back.
    int top = verticalScrollBar()->value();
    std::size_t first = std::size_t(top / stride_);
    std::size_t last = std::min(children.size(), std::size_t((top + viewport()->height()) / stride_ + 1));
    for (auto it = built_.begin(); it != built_.end();) {
        if (it->first < first || it->first >= last) {
            it->second.row->deleteLater();
            it->second.line->deleteLater();
            it = built_.erase(it);
        } else {
            ++it;
        }
    }
    // Relies on the nodes coming biggest first.
    std::uint64_t largest = children.empty() ? 0 : children.front().bytes;
    for (std::size_t index = first; index < last; ++index) {
        auto found = built_.find(index);
        if (found == built_.end()) {
            auto* row = new MapRow(context_, children[index], largest, form_, viewport());
            auto* line = new Hairline(context_.theme, Qt::Horizontal, Token::separator, viewport(), 24);
            row->show();
            line->show();
            found = built_.emplace(index, Built{row, line}).first;
        }
        int y = int(index) * stride_ - top;
        found->second.row->setGeometry(0, y, viewport()->width(), stride_ - 1);
        found->second.line->setGeometry(0, y + stride_ - 1, viewport()->width(), 1);
    }
}

void MapRowList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    placeRows();
}

// The deltas are not needed: positions are worked out afresh from the scroll bar's value.
void MapRowList::scrollContentsBy(int, int) { placeRows(); }

}  // namespace kelvo::app
