#pragma once
// Paints a palette row, 34 points high: the symbol in an 18-point box, the
// title on one line, the detail at the trailing end in equal-width digits;
// the selected row on a rounded accentSubtle fill, inset 6 points.

#include <QStyledItemDelegate>

#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class PaletteRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 34;

    PaletteRowDelegate(const ThemeStore& theme, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ThemeStore& theme_;
};

}  // namespace kelvo::app
