#pragma once
// The history list's rows, newest batch first as the model holds them: a
// batch row, an entry row per moved item while the batch is open, and a
// hairline after each batch. A new history or an opened or closed batch
// changes the rows by removing and inserting only what differs, then sends
// the rest as changed data: never a reset. Screen readers read each row
// from its roles: a batch by its time with its detail and size, an entry by
// its path with its size and "Put back" once it is back.

#include <QAbstractListModel>

#include <set>
#include <string>
#include <vector>

#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

class HistoryRows : public QAbstractListModel {
public:
    enum class Kind { batch, entry, line };
    enum Role {
        kindRole = Qt::UserRole + 1,
        detailRole,        // a batch's detail line
        sizeRole,          // the row's size text
        openRole,          // a batch shown open
        putBackOnRole,     // a batch with something left to put back
        putBackTipRole,    // a batch's "Put back" tooltip, plain text
        backRole,          // an entry already put back
    };

    // `expanded` is the page's set of open batch ids; `home` shortens paths.
    HistoryRows(std::set<std::string>& expanded, std::string home, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Kind kind(int row) const { return items_[std::size_t(row)].kind; }
    // The batch of a batch or entry row, as shown.
    const client::HistoryBatch& batch(int row) const;
    const client::MovedEntry& entry(int row) const;
    // The row of a batch, or -1.
    int rowOf(const std::string& batchId) const;

    // Shows `history`, changing only the rows that differ.
    void show(std::vector<client::HistoryBatch> history);
    // Opens or closes a batch.
    void toggle(const std::string& batchId);

private:
    struct Item {
        Kind kind;
        std::size_t batch;  // into history_
        std::size_t entry;
        std::string batchId;
        bool operator==(const Item& other) const {
            return kind == other.kind && entry == other.entry && batchId == other.batchId;
        }
    };
    std::vector<Item> layout(const std::vector<client::HistoryBatch>& history) const;
    void apply(std::vector<client::HistoryBatch> history);

    std::set<std::string>& expanded_;
    std::string home_;
    std::vector<client::HistoryBatch> history_;
    std::vector<Item> items_;
};

}  // namespace kelvo::app
