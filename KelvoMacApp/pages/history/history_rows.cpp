#include "KelvoMacApp/pages/history/history_rows.h"

#include <algorithm>

#include "KelvoMacApp/pages/history/history_texts.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"
#include "KelvoMacCore/locale_date.h"

namespace kelvo::app {

HistoryRows::HistoryRows(std::set<std::string>& expanded, std::string home, QObject* parent)
    : QAbstractListModel(parent), expanded_(expanded), home_(std::move(home)) {}

int HistoryRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

const client::HistoryBatch& HistoryRows::batch(int row) const { return history_[items_[std::size_t(row)].batch]; }

const client::MovedEntry& HistoryRows::entry(int row) const {
    const Item& item = items_[std::size_t(row)];
    return history_[item.batch].moved[item.entry];
}

int HistoryRows::rowOf(const std::string& batchId) const {
    for (std::size_t row = 0; row < items_.size(); ++row)
        if (items_[row].kind == Kind::batch && items_[row].batchId == batchId) return int(row);
    return -1;
}

std::vector<HistoryRows::Item> HistoryRows::layout(const std::vector<client::HistoryBatch>& history) const {
    std::vector<Item> items;
    for (std::size_t b = 0; b < history.size(); ++b) {
        const std::string& id = history[b].batchId;
        items.push_back({.kind = Kind::batch, .batch = b, .entry = 0, .batchId = id});
        if (expanded_.contains(id))
            for (std::size_t e = 0; e < history[b].moved.size(); ++e)
                items.push_back({.kind = Kind::entry, .batch = b, .entry = e, .batchId = id});
        items.push_back({.kind = Kind::line, .batch = b, .entry = 0, .batchId = id});
    }
    return items;
}

void HistoryRows::show(std::vector<client::HistoryBatch> history) { apply(std::move(history)); }

void HistoryRows::toggle(const std::string& batchId) {
    if (!expanded_.erase(batchId)) expanded_.insert(batchId);
    apply(history_);
}

void HistoryRows::apply(std::vector<client::HistoryBatch> history) {
    std::vector<Item> next = layout(history);
    std::size_t front = 0;
    while (front < items_.size() && front < next.size() && items_[front] == next[front]) ++front;
    std::size_t back = 0;
    while (back < items_.size() - front && back < next.size() - front &&
           items_[items_.size() - 1 - back] == next[next.size() - 1 - back])
        ++back;
    // The old rows go while the old history still answers for them.
    if (items_.size() - back > front) {
        beginRemoveRows({}, int(front), int(items_.size() - back) - 1);
        items_.erase(items_.begin() + std::ptrdiff_t(front), items_.end() - std::ptrdiff_t(back));
        endRemoveRows();
    }
    // The rows kept name the same batches and entries in the new history.
    history_ = std::move(history);
    for (std::size_t row = 0; row < items_.size(); ++row) {
        std::size_t at = row < front ? row : next.size() - (items_.size() - row);
        items_[row].batch = next[at].batch;
    }
    if (next.size() - back > front) {
        beginInsertRows({}, int(front), int(next.size() - back) - 1);
        items_.insert(items_.begin() + std::ptrdiff_t(front), next.begin() + std::ptrdiff_t(front),
                      next.end() - std::ptrdiff_t(back));
        endInsertRows();
    }
    if (!items_.empty()) emit dataChanged(index(0), index(int(items_.size()) - 1));
}

QVariant HistoryRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Item& item = items_[std::size_t(index.row())];
    if (role == kindRole) return int(item.kind);
    if (item.kind == Kind::line) return {};
    const client::HistoryBatch& batch = history_[item.batch];
    if (item.kind == Kind::batch) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return verbatim(maccore::localeDateTime(batch.at));
        case detailRole: return shown(historyDetail(batch));
        case sizeRole: return QString::fromStdString(format::bytes(batch.bytes));
        case Qt::AccessibleDescriptionRole:
            return shown(historyDetail(batch)) + ", " + QString::fromStdString(format::bytes(batch.bytes));
        case openRole: return expanded_.contains(batch.batchId);
        case putBackOnRole: return batch.restorable > 0;
        case putBackTipRole: return shown(putBackTip(batch.restorable));
        default: return {};
        }
    }
    const client::MovedEntry& entry = batch.moved[item.entry];
    bool back = std::find(batch.restored.begin(), batch.restored.end(), entry.original) != batch.restored.end();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return verbatim(format::path(entry.original, home_));
    case sizeRole: return QString::fromStdString(format::bytes(entry.bytes));
    case backRole: return back;
    case Qt::AccessibleDescriptionRole:
        return QString::fromStdString(format::bytes(entry.bytes)) + (back ? ", " + shown("Put back") : QString());
    default: return {};
    }
}

Qt::ItemFlags HistoryRows::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rowCount() || kind(index.row()) == Kind::line) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace kelvo::app
