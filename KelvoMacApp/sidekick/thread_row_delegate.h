#pragma once
// Paints a chat row: the row background (selected for the current chat,
// hover under the pointer), the title over "provider · age" on one line
// each (short of room, the provider is cut and the age kept), and a small
// spinner at the trailing edge while the chat's run goes.

#include <QStyledItemDelegate>

namespace kelvo::app {

class ThemeStore;

class ThreadRowDelegate : public QStyledItemDelegate {
public:
    explicit ThreadRowDelegate(const ThemeStore& theme, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Every row is this tall: 6 points above and below two lines 1 apart.
    static int rowHeight();
    // The spinner's angle, in degrees; the list turns it while a run goes.
    void setSpinnerAngle(int degrees) { angle_ = degrees; }
    // Where the spinner stands in `row`.
    static QRect spinnerRect(const QRect& row);

private:
    const ThemeStore& theme_;
    int angle_ = 0;
};

}  // namespace kelvo::app
