#pragma once
// Paints one photo card: the square thumbnail (or the photo or video symbol
// while there is none), darkened when marked, its Keep, Delete and duration
// badges, the focus or hover border, then the date and size under it.

#include <QStyledItemDelegate>

namespace kelvo::app {

class ThemeStore;

class PhotoCardDelegate : public QStyledItemDelegate {
public:
    static constexpr int kCaptionHeight = 18;

    PhotoCardDelegate(const ThemeStore& theme, QObject* parent = nullptr);

    // A card of `side` points: the square and the caption under it.
    static QSize cardSize(int side) { return {side, side + 4 + kCaptionHeight}; }
    void setSide(int side) { side_ = side; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ThemeStore& theme_;
    int side_ = 170;
};

}  // namespace kelvo::app
