/*
 * Keeps the list as tall as its rows, so the scroll area around it does the scrolling. Each layout
 * pass measures the contents in updateGeometries; a changed height is stored and announced, and
 * the parent layout then asks sizeHint again.
 */
#include "KelvoMacApp/pages/security/security_list.h"

#include <QScrollBar>

#include "KelvoMacApp/pages/security/security_rows.h"

namespace kelvo::app {

SecurityList::SecurityList(QWidget* parent) : AccessibleListView(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SecurityList::sizeHint() const { return {QListView::sizeHint().width(), contentHeight_ + 2 * frameWidth()}; }

void SecurityList::updateGeometries() {
    AccessibleListView::updateGeometries();
    verticalScrollBar()->setRange(0, 0);  // as tall as its rows, it never scrolls itself
    int height = model() && model()->rowCount() > 0 ? contentsSize().height() : 0;
    // Announcing a height can bring another layout pass back here, so an unchanged one must end
    // the round.
    if (height == contentHeight_) return;
    contentHeight_ = height;
    updateGeometry();
}

QAccessible::Role SecurityList::rowRole(const QModelIndex& index) const {
    auto kind = SecurityRow::Kind(index.data(SecurityRows::kindRole).toInt());
    return kind == SecurityRow::Kind::areaHeader ? QAccessible::Heading : QAccessible::ListItem;
}

}  // namespace kelvo::app
