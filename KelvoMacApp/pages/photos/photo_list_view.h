#pragma once
// A grid (wrapping rows of cards 150 to 220 points wide, scrolling down) or a
// strip (one row of 170-point cards, scrolling sideways, no scroll bars) of
// photo cards. A click waits out the double-click interval, then focuses and
// marks the card; a double click previews it and never marks. The page
// keeps the keyboard: the list takes no focus.

#include <QListView>
#include <QTimer>

#include "KelvoMacApp/model/photos_model.h"

namespace kelvo::app {

class PhotoCardDelegate;
class PhotoThumbnails;
class ThemeStore;

class PhotoListView : public QListView {
public:
    enum class Shape { grid, strip };
    // Points between cards, included in each cell.
    static constexpr int kSpacing = 8;

    PhotoListView(Shape shape, const ThemeStore& theme, PhotosModel& photos, PhotoThumbnails& thumbnails,
                  QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The card side a grid of this width uses.
    static int gridSide(int width);
    // The height of a strip: one row of cards.
    static int stripHeight();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clickedCard(const QModelIndex& index);
    void doubleClickedCard(const QModelIndex& index);

    Shape shape_;
    PhotosModel& photos_;
    PhotoCardDelegate* delegate_;
    QTimer click_;
    QPersistentModelIndex pending_;
};

}  // namespace kelvo::app
