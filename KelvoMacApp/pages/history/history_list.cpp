#include "KelvoMacApp/pages/history/history_list.h"

#include <QScrollBar>

#include <algorithm>

#include "KelvoMacApp/pages/history/batch_row.h"
#include "KelvoMacApp/pages/history/entry_row.h"
#include "KelvoMacApp/shell/components/hairline.h"

namespace kelvo::app {

HistoryList::HistoryList(AppContext& context, std::set<std::string>& expanded, QWidget* parent)
    : QAbstractScrollArea(parent), context_(context), expanded_(expanded), observer_([this] { reload(); }, this) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(EntryRow::rowHeight());
    reload();
}

std::vector<QWidget*> HistoryList::rows() const {
    std::vector<QWidget*> made;
    for (const auto& [index, widget] : built_)
        if (items_[index].kind != Kind::line) made.push_back(widget);
    return made;
}

void HistoryList::reload() {
    observer_.track([&] { context_.model.runner().history(); });
    rebuild();
}

void HistoryList::rebuild() {
    // The rows show the old list; one of them may be handling the click that
    // changed it, so they go on the next turn.
    for (auto& [index, widget] : built_) {
        widget->hide();
        widget->deleteLater();
    }
    built_.clear();
    items_.clear();
    const auto& history = context_.model.runner().history();
    int top = 0;
    auto add = [&](Kind kind, std::size_t batch, std::size_t entry, int height) {
        items_.push_back({kind, batch, entry, top, height});
        top += height;
    };
    const int batchHeight = BatchRow::rowHeight(), entryHeight = EntryRow::rowHeight();
    for (std::size_t b = 0; b < history.size(); ++b) {
        add(Kind::batch, b, 0, batchHeight);
        if (expanded_.contains(history[b].batchId))
            for (std::size_t e = 0; e < history[b].moved.size(); ++e) add(Kind::entry, b, e, entryHeight);
        add(Kind::line, b, 0, 1);
    }
    total_ = top;
    placeRows();
}

void HistoryList::toggle(const std::string& batchId) {
    if (!expanded_.erase(batchId)) expanded_.insert(batchId);
    rebuild();
}

QWidget* HistoryList::make(const Item& item) {
    const auto& batch = context_.model.runner().history()[item.batch];
    switch (item.kind) {
    case Kind::batch:
        return new BatchRow(context_, batch, expanded_.contains(batch.batchId),
                            [this, id = batch.batchId] { toggle(id); }, viewport());
    case Kind::entry: {
        const auto& entry = batch.moved[item.entry];
        bool back = std::find(batch.restored.begin(), batch.restored.end(), entry.original) != batch.restored.end();
        return new EntryRow(context_, entry, back, viewport());
    }
    case Kind::line:
        break;
    }
    return new Hairline(context_.theme, Qt::Horizontal, Token::separator, viewport());
}

void HistoryList::placeRows() {
    int height = viewport()->height();
    verticalScrollBar()->setRange(0, std::max(0, total_ - height));
    verticalScrollBar()->setPageStep(height);
    int top = verticalScrollBar()->value();
    auto byTop = [](const Item& item, int y) { return item.top + item.height <= y; };
    std::size_t first = std::size_t(std::lower_bound(items_.begin(), items_.end(), top, byTop) - items_.begin());
    std::size_t last = std::size_t(std::lower_bound(items_.begin(), items_.end(), top + height, byTop) - items_.begin());
    last = std::min(items_.size(), last + 1);
    for (auto it = built_.begin(); it != built_.end();) {
        if (it->first < first || it->first >= last) {
            it->second->deleteLater();
            it = built_.erase(it);
        } else {
            ++it;
        }
    }
    for (std::size_t index = first; index < last; ++index) {
        auto found = built_.find(index);
        if (found == built_.end()) {
            QWidget* widget = make(items_[index]);
            widget->show();
            found = built_.emplace(index, widget).first;
        }
        found->second->setGeometry(0, items_[index].top - top, viewport()->width(), items_[index].height);
    }
}

void HistoryList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    placeRows();
}

void HistoryList::scrollContentsBy(int, int) { placeRows(); }

}  // namespace kelvo::app
