/*
 * Declares the delegate through which the view sizes and draws each row of the security list, with
 * separate private painters for headers, skipped lines and findings.
 */
#pragma once
// Paints the security list's rows with the components' paint code.

#include <QStyledItemDelegate>

#include "KelvoMacApp/pages/security/security_rows.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class SecurityRowDelegate : public QStyledItemDelegate {
public:
    SecurityRowDelegate(const ThemeStore& theme, const SecurityRows& rows, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintHeader(QPainter& painter, const SecurityRow& row, const QRect& rect) const;
    void paintSkipped(QPainter& painter, const SecurityRow& row, const QRect& rect) const;
    void paintFinding(QPainter& painter, const SecurityRow& row, const QRect& rect) const;

    // Both are held by reference, so the theme store and the row model have to outlive this
    // delegate.
    const ThemeStore& theme_;
    const SecurityRows& rows_;
};

}  // namespace kelvo::app
