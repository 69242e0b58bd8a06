#pragma once
// Paints the uninstaller's rows from their models, at the list's width: an
// app row (icon 24, name over its detail line, last use in 150 pt, a 72 pt
// share bar, the size in 76 pt, a hairline from 60 pt; the bar, then the last
// use, drop before the name gets under 160 pt) and a leftover row (check
// box, owner over kind and folder, size in 76 pt, a hairline from 24 pt).

#include <QStyledItemDelegate>

#include "KelvoMacApp/shell/components/cut_texts.h"

namespace kelvo::app {

class AppRows;
class OrphanRows;
class ThemeStore;

// The check box of a leftover row, with the 4 pt around it that counts.
QRectF orphanCheckBoxRect(const QRect& row);

class AppRowDelegate : public QStyledItemDelegate {
public:
    AppRowDelegate(const ThemeStore& theme, const AppRows& rows, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ThemeStore& theme_;
    const AppRows& rows_;
    mutable CutTexts texts_;
};

class OrphanRowDelegate : public QStyledItemDelegate {
public:
    OrphanRowDelegate(const ThemeStore& theme, const OrphanRows& rows, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ThemeStore& theme_;
    const OrphanRows& rows_;
    mutable CutTexts texts_;
};

}  // namespace kelvo::app
