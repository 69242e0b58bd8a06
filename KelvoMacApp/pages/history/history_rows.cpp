/*
 * Flattens the history into one list of rows and answers the view's role queries from them. A new
 * history and a toggle both end in apply(), which lays out every row again from history_ and the
 * caller's set of open ids, then hands the result to follow() with a key for each row. data() and
 * flags() read only the rows laid out last, so a change to the set shows after the next apply().
 */
#include "KelvoMacApp/pages/history/history_rows.h"

#include <algorithm>

#include "KelvoMacApp/pages/history/history_texts.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"
#include "KelvoMacCore/locale_date.h"

namespace kelvo::app {

// `expanded` is kept by reference: the set must outlive this model, and toggle() writes straight
// into it.
HistoryRows::HistoryRows(std::set<std::string>& expanded, std::string home, QObject* parent)
    : KeyedListModel(parent), expanded_(expanded), home_(std::move(home)) {}

int HistoryRows::rowOf(const std::string& batchId) const {
    for (std::size_t at = 0; at < rows().size(); ++at)
        if (rows()[at].kind == Kind::batch && rows()[at].batchId == batchId) return int(at);
    return -1;
}

void HistoryRows::show(std::vector<client::HistoryBatch> history) {
    history_ = std::move(history);
    apply();
}

void HistoryRows::toggle(const std::string& batchId) {
    // erase() returns how many ids it removed, so 0 means the batch was closed and its id goes in
    // instead.
    if (!expanded_.erase(batchId)) expanded_.insert(batchId);
    apply();
}

void HistoryRows::apply() {
    std::vector<HistoryRow> next;
    for (const client::HistoryBatch& batch : history_) {
        // Ids without a batch in history_ are left in the set, so a batch that returns under the
        // same id is shown open again.
        bool open = expanded_.contains(batch.batchId);
        next.push_back({.kind = Kind::batch, .batchId = batch.batchId, .batch = batch, .open = open});
        if (open)
            for (const client::MovedEntry& moved : batch.moved)
                next.push_back({.kind = Kind::entry,
                                .batchId = batch.batchId,
                                .moved = moved,
                                .back = std::find(batch.restored.begin(), batch.restored.end(), moved.original) !=
                                        batch.restored.end()});
        next.push_back({.kind = Kind::line, .batchId = batch.batchId});
    }
    follow(std::move(next), [](const HistoryRow& row) {
        // A batch row and its line share a batch id, so the key starts with the kind's digit:
        // batch "b7" gives "0b7" for its row, "2b7" for its line and "1b7", a newline and the
        // original path for an entry.
        std::string key(1, char('0' + int(row.kind)));
        return key + row.batchId + (row.kind == Kind::entry ? "\n" + row.moved.original : std::string());
    });
}

QVariant HistoryRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const HistoryRow& item = row(index.row());
    if (role == kindRole) return int(item.kind);
    // A line answers kindRole alone; this return keeps it out of the entry code below, which would
    // read its empty `moved`.
    if (item.kind == Kind::line) return {};
    if (item.kind == Kind::batch) {
        const client::HistoryBatch& batch = item.batch;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return verbatim(maccore::localeDateTime(batch.at));
        case detailRole: return shown(historyDetail(batch));
        case sizeRole: return QString::fromStdString(format::bytes(batch.bytes));
        case Qt::AccessibleDescriptionRole:
            return shown(historyDetail(batch)) + ", " + QString::fromStdString(format::bytes(batch.bytes));
        case openRole: return item.open;
        case putBackOnRole: return batch.restorable > 0;
        case putBackTipRole: return shown(putBackTip(batch.restorable));
        default: return {};
        }
    }
    const client::MovedEntry& entry = item.moved;
    const bool back = item.back;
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
    // Without flags a line can be neither selected nor made current, which leaves batches and
    // entries as the selectable rows.
    if (!index.isValid() || index.row() >= rowCount() || kind(index.row()) == Kind::line) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace kelvo::app
