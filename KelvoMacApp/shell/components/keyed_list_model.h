#pragma once
// A flat list model whose rows carry keys. `follow` brings it to a new list
// with row removals, moves or one layout change, inserts and dataChanged,
// never a reset, so the current row, the selection and the scroll survive
// each change. Every item model of the app follows its source this way.

#include <QAbstractListModel>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "KelvoMacApp/shell/components/key_positions.h"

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
    // within a list names its first, second... row, so repeats stay rows.
    // Rows that left go out, each run at once; the rows that stay take their
    // new order, one row moving as a move and more as one layout change
    // (views and proxies lay out the whole list for each move); new rows come
    // in, each run at once. A kept row that is no longer `==` takes the new
    // value, each run of them one dataChanged. True when rows came, went or
    // moved, not only changed.
    template <class KeyOf>
    bool follow(std::vector<Row> next, KeyOf keyOf) {
        std::vector<std::string> nextKeys;
        nextKeys.reserve(next.size());
        for (const Row& each : next) nextKeys.push_back(keyOf(each));
        // The same keys (a refresh of the same rows) need no table: the kept
        // keys are distinct already.
        if (nextKeys == keys_) {
            place(next, nextKeys, {}, false);
            return false;
        }
        KeyPositions positions(nextKeys, nextKeys.size());
        name(nextKeys, positions);
        // The rows both lists start and end with keep their place; only the
        // rows between are matched by key.
        const std::size_t size = keys_.size();
        std::size_t head = 0;
        while (head < size && head < next.size() && keys_[head] == nextKeys[head]) ++head;
        std::size_t tail = 0;
        while (tail < size - head && tail < next.size() - head && keys_[size - 1 - tail] == nextKeys[next.size() - 1 - tail])
            ++tail;
        // Each old row between: its place in the new list, or -1 when it leaves.
        std::vector<char> isNew(next.size(), 0);
        std::fill(isNew.begin() + std::ptrdiff_t(head), isNew.end() - std::ptrdiff_t(tail), 1);
        std::vector<int> target(size - head - tail);
        for (std::size_t at = head; at < size - tail; ++at) {
            int to = positions.find(keys_[at]);
            bool kept = to >= int(head) && to < int(next.size() - tail) && isNew[std::size_t(to)];
            target[at - head] = kept ? to : -1;
            if (kept) isNew[std::size_t(to)] = 0;
        }
        leave(head, target);
        place(next, nextKeys, isNew, reorder(head, target, next.size() - head - tail));
        keys_ = std::move(nextKeys);
        return true;
    }

private:
    // Files every key, giving the second, third... row of a repeated key its
    // own key, so the keys of a list are distinct.
    static void name(std::vector<std::string>& keys, KeyPositions& positions) {
        std::vector<int> repeats;
        for (std::size_t at = 0; at < keys.size(); ++at) {
            int first = positions.add(int(at));
            if (first == int(at)) continue;
            if (repeats.empty()) repeats.resize(keys.size());
            const std::string key = keys[at];
            do keys[at] = key + "\x1f" + std::to_string(++repeats[std::size_t(first)]);
            while (positions.add(int(at)) != int(at));
        }
    }

    // Takes out the rows from `head` on whose target is -1, each run at once,
    // from the bottom up; `target` keeps the others'.
    void leave(std::size_t head, std::vector<int>& target) {
        for (int at = int(target.size()) - 1; at >= 0; --at) {
            if (target[std::size_t(at)] >= 0) continue;
            int last = at;
            while (at > 0 && target[std::size_t(at) - 1] < 0) --at;
            auto first = std::ptrdiff_t(head) + at, end = std::ptrdiff_t(head) + last + 1;
            beginRemoveRows({}, int(first), int(end) - 1);
            rows_.erase(rows_.begin() + first, rows_.begin() + end);
            keys_.erase(keys_.begin() + first, keys_.begin() + end);
            endRemoveRows();
        }
        std::erase(target, -1);
    }

    // Puts the kept rows from `head` on, whose places in the new list are
    // `target` (distinct, within `span` places from `head`), in their new
    // order: at once as one layout change when more than one would move.
    // True when one row is left to move, for `place`.
    bool reorder(std::size_t head, const std::vector<int>& target, std::size_t span) {
        // The rows in place order, and how many of them `place` would move
        // up: each one that is not the first of the rows not yet placed.
        std::vector<int> byPlace(span, -1);
        for (std::size_t at = 0; at < target.size(); ++at) byPlace[std::size_t(target[at]) - head] = int(at);
        std::erase(byPlace, -1);
        std::vector<char> placed(target.size(), 0);
        std::size_t first = 0, moves = 0;
        for (int at : byPlace) {
            while (placed[first]) ++first;
            moves += std::size_t(at) != first;
            placed[std::size_t(at)] = 1;
        }
        if (moves <= 1) return moves == 1;
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> rank(target.size());
        std::vector<Row> rows;
        std::vector<std::string> keys;
        rows.reserve(target.size());
        keys.reserve(target.size());
        for (int at : byPlace) {
            rank[std::size_t(at)] = int(rows.size());
            rows.push_back(std::move(rows_[head + std::size_t(at)]));
            keys.push_back(std::move(keys_[head + std::size_t(at)]));
        }
        std::move(rows.begin(), rows.end(), rows_.begin() + std::ptrdiff_t(head));
        std::move(keys.begin(), keys.end(), keys_.begin() + std::ptrdiff_t(head));
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& held : before) {
            std::size_t at = std::size_t(held.row());
            bool moved = at >= head && at < head + rank.size();
            after << (moved ? index(int(head) + rank[at - head], held.column()) : held);
        }
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        return false;
    }

    // Place by place: a run of new rows (`isNew`) comes in at once, with
    // `moveUp` the one row out of place moves up to its place, and a kept row
    // takes its new value; runs of changed rows go out as one dataChanged
    // each. New rows' keys are blank until `follow` sets them all.
    void place(std::vector<Row>& next, const std::vector<std::string>& nextKeys, const std::vector<char>& isNew,
               bool moveUp) {
        int changedFrom = -1;
        auto flush = [&](std::size_t end) {
            if (changedFrom >= 0) emit dataChanged(index(changedFrom), index(int(end) - 1));
            changedFrom = -1;
        };
        for (std::size_t at = 0; at < next.size(); ++at) {
            if (!isNew.empty() && isNew[at]) {
                flush(at);
                std::size_t end = at + 1;
                while (end < next.size() && isNew[end]) ++end;
                auto first = std::ptrdiff_t(at), last = std::ptrdiff_t(end);
                beginInsertRows({}, int(at), int(end) - 1);
                rows_.insert(rows_.begin() + first, std::make_move_iterator(next.begin() + first),
                             std::make_move_iterator(next.begin() + last));
                keys_.insert(keys_.begin() + first, end - at, std::string{});
                endInsertRows();
                at = end - 1;
                continue;
            }
            if (moveUp && keys_[at] != nextKeys[at]) {
                flush(at);
                auto from = std::ptrdiff_t(std::find(keys_.begin() + std::ptrdiff_t(at), keys_.end(), nextKeys[at]) -
                                           keys_.begin());
                auto to = std::ptrdiff_t(at);
                beginMoveRows({}, int(from), int(from), {}, int(at));
                std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
                std::rotate(keys_.begin() + to, keys_.begin() + from, keys_.begin() + from + 1);
                endMoveRows();
                moveUp = false;
            }
            if (rows_[at] == next[at]) {
                flush(at);
                continue;
            }
            rows_[at] = std::move(next[at]);
            if (changedFrom < 0) changedFrom = int(at);
        }
        flush(next.size());
    }

    std::vector<Row> rows_;
    std::vector<std::string> keys_;  // each row's key, in row order
};

}  // namespace kelvo::app
