#pragma once
// The palette's rows as a list model: the title is the display text and
// the accessible name, the detail the accessible description. New rows are
// followed by their ids: removals, moves, inserts and dataChanged, never a
// reset.

#include <vector>

#include "KelvoMacApp/pages/palette/palette_rows.h"
#include "KelvoMacApp/shell/components/keyed_list_model.h"

namespace kelvo::app {

class PaletteRowModel : public KeyedListModel<PaletteRow> {
public:
    enum Role { detailRole = Qt::UserRole + 1, symbolRole };
    using KeyedListModel::KeyedListModel;

    void setRows(std::vector<PaletteRow> rows);
    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace kelvo::app
