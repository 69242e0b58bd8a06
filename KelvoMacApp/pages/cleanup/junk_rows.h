#pragma once
// The junk list model of both junk pages: every category with the open
// ones' items, System junk's first, then Developer's; `JunkPageRows` shows
// one page's. `rebuild` follows the rows by their identity: the rows that
// changed as dataChanged and a category opened or closed as row inserts or
// removals, never a reset; rows read no model at paint.

#include <QSortFilterProxyModel>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KelvoMacApp/pages/cleanup/junk_row.h"
#include "KelvoMacApp/shell/components/keyed_list_model.h"

namespace kelvo::app {

class AppModel;
struct Inspected;

class JunkRows : public KeyedListModel<JunkRow> {
public:
    using KeyedListModel::KeyedListModel;

    // Reads both pages' categories, the selection and the inspected subject.
    void rebuild(const AppModel& model, const std::set<std::string>& expanded);

    // The name with count, size and tick as its text; the tick as its check
    // state (checkable unless advice only); "Advice only" as its description.
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The row with this identity, or -1.
    int find(const std::string& identity) const;

private:
    void add(std::vector<JunkRow>& rows, const AppModel& model, Page page, const std::set<std::string>& expanded) const;
};

// One junk page's rows (System junk or Developer): that page's categories
// with their open items, in the model's order; changes pass through as the
// model sends them.
class JunkPageRows : public QSortFilterProxyModel {
public:
    JunkPageRows(JunkRows& rows, Page page, QObject* parent);

    using QSortFilterProxyModel::index;
    QModelIndex index(int at) const { return index(at, 0); }
    const JunkRow& row(int at) const;
    // The row with this identity on this page, or -1.
    int find(const std::string& identity) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    const JunkRows& rows_;
    Page page_;
};

}  // namespace kelvo::app
