#pragma once
// Paints the network list's rows: section headings of two lines, app rows
// (22-point icon, name with the review tag when flagged, second line, "↓ "
// and "↑ " columns of 90) and the footnote. Each text is cut to its width
// once, not on every paint, and each program's icon is looked up once.

#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>

#include <string>

#include "KelvoMacApp/pages/network/network_rows.h"
#include "KelvoMacApp/shell/components/cut_texts.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class NetworkRowDelegate : public QStyledItemDelegate {
public:
    NetworkRowDelegate(const ThemeStore& theme, const NetworkRows& rows, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintApp(QPainter& painter, const NetworkRow& row, const QRect& rect) const;
    const QIcon& fileIcon(const std::string& path) const;

    const ThemeStore& theme_;
    const NetworkRows& rows_;
    mutable CutTexts texts_;
    // Icons by path, emptied when grown large, so programs gone from the list go too.
    mutable QHash<QString, QIcon> icons_;
};

}  // namespace kelvo::app
