#pragma once
// Paints the review sheet's rows: section headings, refused paths with their
// reason under them, and entries with their size at the trailing edge. Paths
// are elided in the middle.

#include <QStyledItemDelegate>

#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class PlanReviewDelegate : public QStyledItemDelegate {
public:
    PlanReviewDelegate(const ThemeStore& theme, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ThemeStore& theme_;
};

}  // namespace kelvo::app
