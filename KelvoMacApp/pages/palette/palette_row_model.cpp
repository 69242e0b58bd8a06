#include "KelvoMacApp/pages/palette/palette_row_model.h"

#include <algorithm>

namespace kelvo::app {

void PaletteRowModel::setRows(std::vector<PaletteRow> rows) {
    bool sameIds = rows.size() == rows_.size() &&
                   std::equal(rows.begin(), rows.end(), rows_.begin(),
                              [](const PaletteRow& a, const PaletteRow& b) { return a.id == b.id; });
    if (!sameIds) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    for (std::size_t at = 0; at < rows.size(); ++at) {
        if (rows[at] == rows_[at]) continue;
        rows_[at] = std::move(rows[at]);
        QModelIndex changed = index(int(at));
        emit dataChanged(changed, changed);
    }
}

int PaletteRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant PaletteRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const PaletteRow& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row.title;
    case Qt::AccessibleDescriptionRole:
    case detailRole: return row.detail;
    case symbolRole: return QString::fromStdString(row.symbol);
    default: return {};
    }
}

}  // namespace kelvo::app
