#pragma once
// The palette's rows as a list model: the title is the display text and
// the accessible name, the detail the accessible description. Rows that keep
// their ids in place change by dataChanged; any other change of rows resets.

#include <QAbstractListModel>

#include <vector>

#include "KelvoMacApp/pages/palette/palette_rows.h"

namespace kelvo::app {

class PaletteRowModel : public QAbstractListModel {
public:
    enum Role { detailRole = Qt::UserRole + 1, symbolRole };
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<PaletteRow> rows);
    const std::vector<PaletteRow>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<PaletteRow> rows_;
};

}  // namespace kelvo::app
