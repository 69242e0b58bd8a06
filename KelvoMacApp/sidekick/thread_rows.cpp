#include "KelvoMacApp/sidekick/thread_rows.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/relative_age.h"

namespace kelvo::app {

namespace {
// Ids are not checked for repeats: the second chat with an id is keyed as
// its second occurrence, so both stay rows.
std::vector<std::string> keys(const std::vector<ThreadRow>& rows) {
    std::vector<std::string> made;
    made.reserve(rows.size());
    std::map<kit::UUID, int> seen;
    for (const ThreadRow& row : rows) {
        std::string key(reinterpret_cast<const char*>(row.id.bytes().data()), row.id.bytes().size());
        int occurrence = seen[row.id]++;
        if (occurrence > 0) key += "#" + std::to_string(occurrence);
        made.push_back(std::move(key));
    }
    return made;
}
}  // namespace

std::vector<ThreadRow> threadRows(const std::vector<SidekickThread>& threads, const std::optional<kit::UUID>& currentID,
                                  const std::optional<kit::UUID>& workingThread) {
    std::vector<ThreadRow> rows;
    rows.reserve(threads.size());
    // Only the first chat with the current id is the current chat.
    bool currentTaken = false;
    for (const SidekickThread& thread : threads) {
        bool selected = !currentTaken && currentID == thread.id;
        currentTaken = currentTaken || selected;
        rows.push_back({.id = thread.id,
                        .title = thread.title,
                        .provider = thread.provider,
                        .updatedAt = thread.updatedAt,
                        .selected = selected,
                        .working = workingThread == thread.id});
    }
    return rows;
}

ThreadRows::ThreadRows(const platform::Clock& clock, QObject* parent) : QAbstractListModel(parent), clock_(clock) {}

void ThreadRows::update(std::vector<ThreadRow> next) {
    std::vector<std::string> nextKeys = keys(next);
    std::unordered_set<std::string> wanted(nextKeys.begin(), nextKeys.end());
    // Rows that left go first, each run of them at once, from the bottom up.
    for (int at = int(rows_.size()) - 1; at >= 0; --at) {
        if (wanted.contains(keys_[std::size_t(at)])) continue;
        int last = at;
        while (at > 0 && !wanted.contains(keys_[std::size_t(at - 1)])) --at;
        beginRemoveRows({}, at, last);
        rows_.erase(rows_.begin() + at, rows_.begin() + last + 1);
        keys_.erase(keys_.begin() + at, keys_.begin() + last + 1);
        endRemoveRows();
    }
    std::unordered_set<std::string> held(keys_.begin(), keys_.end());
    // Then place by place: the same row changes in place, a row further down
    // moves up, and a run of new rows comes in at once.
    for (std::size_t at = 0; at < next.size(); ++at) {
        if (!held.contains(nextKeys[at])) {
            std::size_t end = at + 1;
            while (end < next.size() && !held.contains(nextKeys[end])) ++end;
            auto first = std::ptrdiff_t(at), last = std::ptrdiff_t(end);
            beginInsertRows({}, int(at), int(end) - 1);
            rows_.insert(rows_.begin() + first, std::make_move_iterator(next.begin() + first),
                         std::make_move_iterator(next.begin() + last));
            keys_.insert(keys_.begin() + first, nextKeys.begin() + first, nextKeys.begin() + last);
            endInsertRows();
            at = end - 1;
            continue;
        }
        if (keys_[at] != nextKeys[at]) {
            auto from = std::find(keys_.begin() + std::ptrdiff_t(at), keys_.end(), nextKeys[at]) - keys_.begin();
            auto to = std::ptrdiff_t(at);
            beginMoveRows({}, int(from), int(from), {}, int(at));
            std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
            std::rotate(keys_.begin() + to, keys_.begin() + from, keys_.begin() + from + 1);
            endMoveRows();
        }
        if (rows_[at] == next[at]) continue;
        rows_[at] = std::move(next[at]);
        emit dataChanged(index(int(at)), index(int(at)));
    }
}

int ThreadRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int ThreadRows::workingRow() const {
    for (std::size_t at = 0; at < rows_.size(); ++at)
        if (rows_[at].working) return int(at);
    return -1;
}

QVariant ThreadRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ThreadRow& row = rows_[std::size_t(index.row())];
    auto age = [&] { return relativeAge(row.updatedAt, clock_.now()); };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // A title is the person's own words, on one line.
        return oneLine(row.title);
    case detailRole:
    case Qt::AccessibleDescriptionRole: return shown(row.provider.title()) + " · " + age();
    case providerRole: return shown(row.provider.title());
    case ageRole: return age();
    case selectedRole: return row.selected;
    case workingRole: return row.working;
    default: return {};
    }
}

}  // namespace kelvo::app
