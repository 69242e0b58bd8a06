/*
 * Lays photo cards out as a wrapping grid or a one-row strip and turns mouse clicks into calls on
 * the photos model. The constructor fixes the settings of the shape; a grid then works out its
 * card side and cell size again on each resize. A click is parked in pending_ while click_ runs:
 * the timeout hands it to clickedCard, while a double click stops the timer and opens the preview.
 */
#include "KelvoMacApp/pages/photos/photo_list_view.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include "KelvoMacApp/pages/photos/photo_card_delegate.h"
#include "KelvoMacApp/pages/photos/photo_items.h"

namespace kelvo::app {

namespace {
constexpr int kStripSide = 170;
}  // namespace

PhotoListView::PhotoListView(Shape shape, const ThemeStore& theme, PhotosModel& photos, PhotoThumbnails& thumbnails,
                             QWidget* parent)
    : QListView(parent), shape_(shape), photos_(photos), delegate_(new PhotoCardDelegate(theme, thumbnails, this)) {
    setItemDelegate(delegate_);
    // The callback names no card, so the whole viewport is repainted.
    delegate_->onRefined([this] { viewport()->update(); });
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (shape == Shape::strip) {
        setFlow(QListView::LeftToRight);
        setWrapping(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        delegate_->setSide(kStripSide);
        // The spacing is added sideways only, so a cell stays exactly as high as stripHeight()
        // reports.
        setGridSize(PhotoCardDelegate::cardSize(kStripSide) + QSize(kSpacing, 0));
    } else {
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    click_.setSingleShot(true);
    click_.setInterval(QApplication::doubleClickInterval());
    connect(&click_, &QTimer::timeout, this, [this] {
        // A persistent index follows its row when rows move and turns invalid when the row is
        // removed during the wait; the click is then dropped.
        if (pending_.isValid()) clickedCard(pending_);
    });
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        pending_ = index;
        click_.start();
    });
    connect(this, &QListView::doubleClicked, this, &PhotoListView::doubleClickedCard);
}

int PhotoListView::gridSide(int width) {
    // As many columns of at least 150 points as fit, each at most 220.
    const int columns = std::max(1, (width + kSpacing) / (150 + kSpacing));
    // A width of 700 gives 708 / 158 = 4 columns and a side of (700 - 24) / 4 = 169. A width of
    // 300 gives one column, cut back from 300 to 220.
    return std::clamp((width - kSpacing * (columns - 1)) / columns, 150, 220);
}

int PhotoListView::stripHeight() { return PhotoCardDelegate::cardSize(kStripSide).height(); }

QSize PhotoListView::sizeHint() const {
    if (shape_ == Shape::strip) return {QListView::sizeHint().width(), stripHeight()};
    return QListView::sizeHint();
}

void PhotoListView::resizeEvent(QResizeEvent* event) {
    if (shape_ == Shape::grid) {
        const int width = event->size().width() - verticalScrollBar()->sizeHint().width();
        const int side = gridSide(width);
        // With a side of 169 the delegate draws at 161, and the gap of 8 comes back in the grid
        // size. Both must change together, or cards and cells no longer match.
        delegate_->setSide(side - kSpacing);
        setGridSize(PhotoCardDelegate::cardSize(side - kSpacing) + QSize(kSpacing, kSpacing));
    }
    QListView::resizeEvent(event);
}

void PhotoListView::clickedCard(const QModelIndex& index) {
    const std::string id = index.data(PhotoItems::IdRole).toString().toStdString();
    photos_.setFocused(id);
    photos_.toggle(id);  // refused while Live Photos are shown: the click only focuses
}

void PhotoListView::doubleClickedCard(const QModelIndex& index) {
    // Left running, the timer started by the first click would focus and mark the card beneath the
    // preview.
    click_.stop();
    pending_ = QPersistentModelIndex();
    photos_.setPreview(index.data(PhotoItems::IdRole).toString().toStdString());
}

}  // namespace kelvo::app
