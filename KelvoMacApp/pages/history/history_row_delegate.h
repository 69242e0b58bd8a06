#pragma once
// Paints the history rows that have no live row widget, as the widgets look:
// a batch's chevron, time, detail line, size and "Put back"; an entry's path
// cut in the middle, its "Put back" tag and size; the hairline after a batch.

#include <QStyledItemDelegate>

namespace kelvo::app {

class ThemeStore;

class HistoryRowDelegate : public QStyledItemDelegate {
public:
    explicit HistoryRowDelegate(const ThemeStore& theme, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintBatch(QPainter& painter, const QRect& row, const QModelIndex& index) const;
    void paintEntry(QPainter& painter, const QRect& row, const QModelIndex& index) const;

    const ThemeStore& theme_;
};

}  // namespace kelvo::app
