#pragma once
// Paints the uninstaller's rows from their models: an app row (icon 24,
// name over its detail line, last use in 150 pt, a 72 pt share bar, the size
// in 76 pt, a hairline from 60 pt) and a leftover row (check box, owner over
// kind and folder, size in 76 pt, a hairline from 24 pt).

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

class AppRows;
class OrphanRows;
class ThemeStore;

// A row's texts laid out once per font and width and kept across paints:
// rows change seldom, yet every size that arrives and every sort repaints
// the rows in view, and shaping their texts again was most of that paint.
class RowTexts {
public:
    // `value` cut to `width` with an ellipsis, ready to draw in `font`.
    const QStaticText& laidOut(const QString& value, FontRole font, int width, Qt::TextElideMode elide);

private:
    QHash<QString, QStaticText> laidOut_;
};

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
    mutable RowTexts texts_;
};

class OrphanRowDelegate : public QStyledItemDelegate {
public:
    OrphanRowDelegate(const ThemeStore& theme, const OrphanRows& rows, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ThemeStore& theme_;
    const OrphanRows& rows_;
    mutable RowTexts texts_;
};

}  // namespace kelvo::app
