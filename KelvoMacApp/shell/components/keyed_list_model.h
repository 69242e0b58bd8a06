#pragma once
// A flat list model whose rows carry keys. `follow` brings it to a new list
// with row removals, moves, inserts and dataChanged, never a reset, so the
// current row, the selection and the scroll survive each change. Every item
// model of the app follows its source this way.

#include <QAbstractListModel>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kelvo::app {

template <class Row>
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    const Row& row(int at) const { return rows_[std::size_t(at)]; }
    const std::vector<Row>& rows() const { return rows_; }

protected:
    // `keyOf(row)` names a row from one list to the next; a key that repeats
    // within a list names its first, second... row, so repeats stay rows. A
    // kept row that is no longer `==` takes the new value and sends
    // dataChanged. True when rows came, went or moved, not only changed.
    template <class KeyOf>
    bool follow(std::vector<Row> next, KeyOf keyOf) {
        std::vector<std::string> nextKeys;
        nextKeys.reserve(next.size());
        std::unordered_map<std::string, int> seen;
        for (const Row& each : next) {
            std::string key = keyOf(each);
            if (int before = seen[key]++) key += "\x1f" + std::to_string(before);
            nextKeys.push_back(std::move(key));
        }
        bool reshaped = nextKeys != keys_;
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
        // Then place by place: the same row changes in place, a row further
        // down moves up, and a run of new rows comes in at once. Runs of
        // changed rows go out as one dataChanged each.
        int changedFrom = -1;
        auto flush = [&](std::size_t end) {
            if (changedFrom >= 0) emit dataChanged(index(changedFrom), index(int(end) - 1));
            changedFrom = -1;
        };
        for (std::size_t at = 0; at < next.size(); ++at) {
            if (!held.contains(nextKeys[at])) {
                flush(at);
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
                flush(at);
                auto from = std::ptrdiff_t(std::find(keys_.begin() + std::ptrdiff_t(at), keys_.end(), nextKeys[at]) -
                                           keys_.begin());
                auto to = std::ptrdiff_t(at);
                beginMoveRows({}, int(from), int(from), {}, int(at));
                std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
                std::rotate(keys_.begin() + to, keys_.begin() + from, keys_.begin() + from + 1);
                endMoveRows();
            }
            if (rows_[at] == next[at]) {
                flush(at);
                continue;
            }
            rows_[at] = std::move(next[at]);
            if (changedFrom < 0) changedFrom = int(at);
        }
        flush(next.size());
        return reshaped;
    }

private:
    std::vector<Row> rows_;
    std::vector<std::string> keys_;  // each row's key, in row order
};

}  // namespace kelvo::app
