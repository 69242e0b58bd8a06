#include "KelvoMacApp/pages/security/security_list.h"

#include "KelvoMacApp/pages/security/security_rows.h"

namespace kelvo::app {

SecurityList::SecurityList(QWidget* parent) : AccessibleListView(parent) {}

QAccessible::Role SecurityList::rowRole(const QModelIndex& index) const {
    auto kind = SecurityRow::Kind(index.data(SecurityRows::kindRole).toInt());
    return kind == SecurityRow::Kind::areaHeader ? QAccessible::Heading : QAccessible::ListItem;
}

}  // namespace kelvo::app
