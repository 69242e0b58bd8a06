#pragma once
// Paints one photo card: the square thumbnail (or the photo or video symbol
// while there is none), darkened when marked, its Keep, Delete and duration
// badges, the focus or hover border, then the date and size under it.
//
// The square's fixed layers (the faint fill, the picture scaled to fill it
// and its rounded corners) are drawn once per picture and pixel size and kept
// as a face, so a paint is a plain copy: scaling and clipping every card on
// every frame cost most of a scroll. A new face is scaled unfiltered, then
// filtered a few at a time while the event loop is idle. The faces are kept
// in the thumbnails' cache, within its limit, shared by every view.

#include <QCache>
#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "KelvoMacApp/pages/photos/card_overlays.h"
#include "KelvoMacApp/pages/photos/photo_thumbnails.h"

#include <deque>
#include <functional>
#include <set>

namespace kelvo::app {

class ThemeStore;

class PhotoCardDelegate : public QStyledItemDelegate {
public:
    static constexpr int kCaptionHeight = 18;
    // Caption texts kept measured and elided beyond one a card: sizes, and
    // dates at other widths.
    static constexpr int kCaptionTexts = 4096;

    // `thumbnails` keeps the faces and outlives the delegate.
    PhotoCardDelegate(const ThemeStore& theme, PhotoThumbnails& thumbnails, QObject* parent = nullptr);

    // A card of `side` points: the square and the caption under it.
    static QSize cardSize(int side) { return {side, side + 4 + kCaptionHeight}; }
    void setSide(int side) { side_ = side; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Called once filtered faces replaced rough ones: the view repaints.
    void onRefined(std::function<void()> refined) { refined_ = std::move(refined); }

private:
    struct Pending {
        QString key;
        QImage image;
        int pixels = 0;
        qreal ratio = 1;
    };

    // The square's fixed layers at `pixels` a side, for a device of `ratio`.
    QPixmap face(const QModelIndex& index, int pixels, qreal ratio) const;
    QImage drawFace(const QImage& image, bool video, int pixels, qreal ratio, bool rough) const;
    // Opaque inside the square's rounded rectangle, clear outside.
    const QImage& cornerMask(int pixels, qreal ratio) const;
    struct Caption {
        QString text;
        qreal width = 0;
    };
    // `text` for the caption font, elided to `width` unless negative.
    Caption captionText(const QString& text, qreal width) const;
    void refineLater(const QString& key, const QImage& image, int pixels, qreal ratio) const;
    void refine() const;

    const ThemeStore& theme_;
    int side_ = 170;
    QFont captionFont_;
    mutable CardOverlays overlays_;
    PhotoThumbnails& thumbnails_;
    mutable QImage mask_;
    mutable QCache<QString, Caption> texts_;
    mutable std::deque<Pending> pending_;
    mutable std::set<QString> pendingKeys_;
    std::function<void()> refined_;
};

}  // namespace kelvo::app
