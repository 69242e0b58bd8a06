#pragma once
// The history list's rows, newest batch first as the model holds them: a
// batch row, an entry row per moved item while the batch is open, and a
// hairline after each batch. A new history or an opened or closed batch is
// followed row by row (removals, moves, inserts, dataChanged for rows that
// show something else): never a reset. Each row holds what it shows. Screen
// readers read each row from its roles: a batch by its time with its detail
// and size, an entry by its path with its size and "Put back" once it is back.

#include <set>
#include <string>
#include <vector>

#include "KelvoMacApp/shell/components/keyed_list_model.h"
#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

struct HistoryRow {
    enum class Kind { batch, entry, line };
    Kind kind = Kind::line;
    std::string batchId;
    client::HistoryBatch batch{};  // a batch row's batch
    bool open = false;             // a batch row shown open
    client::MovedEntry moved{};    // an entry row's item
    bool back = false;             // an entry row already put back
    bool operator==(const HistoryRow&) const = default;
};

class HistoryRows : public KeyedListModel<HistoryRow> {
public:
    using Kind = HistoryRow::Kind;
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

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Kind kind(int at) const { return row(at).kind; }
    // A batch row's batch and an entry row's item, as shown.
    const client::HistoryBatch& batch(int at) const { return row(at).batch; }
    const client::MovedEntry& entry(int at) const { return row(at).moved; }
    // The row of a batch, or -1.
    int rowOf(const std::string& batchId) const;

    // Shows `history`, changing only the rows that differ.
    void show(std::vector<client::HistoryBatch> history);
    // Opens or closes a batch.
    void toggle(const std::string& batchId);

private:
    void apply();

    std::set<std::string>& expanded_;
    std::string home_;
    std::vector<client::HistoryBatch> history_;  // the history shown, laid out again on a toggle
};

}  // namespace kelvo::app
