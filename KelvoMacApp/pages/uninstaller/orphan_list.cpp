/*
 * Connects the list's check boxes to the model: a tick reads the row's check state and writes back
 * the opposite through setData, leaving the change itself to the model.
 */
#include "KelvoMacApp/pages/uninstaller/orphan_list.h"

#include "KelvoMacApp/pages/uninstaller/uninstaller_row_delegate.h"

namespace kelvo::app {

QRect OrphanList::checkBoxRect(const QModelIndex& index) const {
    return orphanCheckBoxRect(visualRect(index)).toAlignedRect();
}

void OrphanList::pressCheckBox(int row) { tick(row); }

void OrphanList::tick(int row) {
    // Without a model, or for a row outside it, nothing happens.
    if (!model() || row < 0 || row >= model()->rowCount()) return;
    QModelIndex index = model()->index(row, 0);
    bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model()->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace kelvo::app
