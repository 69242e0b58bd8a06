#pragma once
// The list model of a junk page: its categories with the open ones' items.
// `rebuild` sends the rows that changed as dataChanged and a category opened
// or closed as row inserts or removals, never a reset; rows read no model at
// paint.

#include <QAbstractListModel>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KelvoMacApp/pages/cleanup/junk_row.h"

namespace kelvo::app {

class AppModel;
struct Inspected;

class JunkRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Reads the page's categories, the selection and the inspected subject.
    void rebuild(const AppModel& model, const std::vector<client::JunkCategory>& categories,
                 const std::set<std::string>& expanded);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The name with count, size and tick as its text; the tick as its check
    // state (checkable unless advice only); "Advice only" as its description.
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    const JunkRow& row(int at) const { return rows_[std::size_t(at)]; }
    // The row with this identity, or -1.
    int find(const std::string& identity) const;

private:
    void apply(std::vector<JunkRow> rows);

    std::vector<JunkRow> rows_;
};

}  // namespace kelvo::app
