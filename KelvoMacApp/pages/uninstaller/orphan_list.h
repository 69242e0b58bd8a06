#pragma once
// The uninstaller's list of leftovers: screen readers read each row in view
// as a list item holding its check box (checked while the leftover is in the
// plan), and pressing the box ticks it, as a click or Space does.

#include "KelvoMacApp/shell/components/accessible_list_view.h"

namespace kelvo::app {

class OrphanList : public AccessibleListView {
public:
    using AccessibleListView::AccessibleListView;

    QRect checkBoxRect(const QModelIndex& index) const override;
    void pressCheckBox(int row) override;
    // Ticks the row's leftover into the plan, or takes it out.
    void tick(int row);
};

}  // namespace kelvo::app
