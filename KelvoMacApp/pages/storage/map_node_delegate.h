#pragma once
// Paints a map node row: check box, kind symbol, name with its badge (a
// large file's folder under it), age, share bar and size, and a hairline
// under it. Says where a row's check box is; its tooltip shows over the box.

#include <QStyledItemDelegate>

#include "KelvoMacApp/pages/storage/map_nodes.h"
#include "KelvoMacApp/theme/theme_store.h"
#include "platform/desktop/clock.h"

namespace kelvo::app {

// The check box of a row drawn in `rect`.
QRect mapCheckBoxRect(const QRect& rect);
// A row's height with its hairline.
int mapRowStride(MapNodes::Form form);

class MapNodeDelegate : public QStyledItemDelegate {
public:
    MapNodeDelegate(const ThemeStore& theme, const platform::Clock& clock, const MapNodes& rows, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    const ThemeStore& theme_;
    const platform::Clock& clock_;
    const MapNodes& rows_;
};

}  // namespace kelvo::app
