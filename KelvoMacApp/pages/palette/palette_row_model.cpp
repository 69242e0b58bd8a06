/*
 * Serves palette rows through the list roles and hands new rows to the keyed base model, matched
 * by id.
 */
#include "KelvoMacApp/pages/palette/palette_row_model.h"

namespace kelvo::app {

void PaletteRowModel::setRows(std::vector<PaletteRow> rows) {
    follow(std::move(rows), [](const PaletteRow& row) { return row.id; });
}

QVariant PaletteRowModel::data(const QModelIndex& index, int role) const {
    // An index past the current rows gives an empty QVariant instead of reading beyond the end.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PaletteRow& row = this->row(index.row());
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
