#pragma once
// Paints a junk row with the components' paint code and says which part of
// a row a point falls on (check box, chevron or the row itself).

#include <QStyledItemDelegate>

#include "KelvoMacApp/pages/cleanup/junk_rows.h"
#include "KelvoMacApp/theme/theme_store.h"
#include "platform/desktop/clock.h"

namespace kelvo::app {

enum class JunkRowPart { row, checkBox, chevron };

// The check box and chevron boxes of a row drawn in `rect`.
QRectF junkCheckBoxRect(const JunkRow& row, const QRect& rect);
QRectF junkChevronRect(const QRect& rect);
JunkRowPart junkRowPart(const JunkRow& row, const QRect& rect, QPoint point);

// Where an item row drawn in `rect` puts its texts and tag, from the right:
// size, age, the safety tag at its natural width (empty when the item's
// safety is its category's), then name and note in what is left.
struct JunkItemBoxes {
    QRectF name, note, safety, age, size;
};
JunkItemBoxes junkItemBoxes(const JunkRow& row, const QRect& rect);

class JunkRowDelegate : public QStyledItemDelegate {
public:
    JunkRowDelegate(const ThemeStore& theme, const platform::Clock& clock, const JunkRows& rows, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const JunkRow& rowOf(const QModelIndex& index) const;
    void paintCategory(QPainter& painter, const JunkRow& row, const QRect& rect) const;
    void paintItem(QPainter& painter, const JunkRow& row, const QRect& rect) const;

    const ThemeStore& theme_;
    const platform::Clock& clock_;
    const JunkRows& rows_;
};

}  // namespace kelvo::app
