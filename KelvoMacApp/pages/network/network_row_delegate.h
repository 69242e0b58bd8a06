#pragma once
// Paints the network list's rows: section headings of two lines, app rows
// (22-point icon, name with the review tag when flagged, second line, "↓ "
// and "↑ " columns of 90) and the footnote.

#include <QStyledItemDelegate>

#include "KelvoMacApp/pages/network/network_rows.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class NetworkRowDelegate : public QStyledItemDelegate {
public:
    NetworkRowDelegate(const ThemeStore& theme, const NetworkRows& rows, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintApp(QPainter& painter, const NetworkRow& row, const QRect& rect) const;

    const ThemeStore& theme_;
    const NetworkRows& rows_;
};

}  // namespace kelvo::app
