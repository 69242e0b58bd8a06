#pragma once
// Paints one photo card: the square thumbnail (or the photo or video symbol
// while there is none), darkened when marked, its Keep, Delete and duration
// badges, the focus or hover border, then the date and size under it.
//
// The square's fixed layers (the faint fill, the picture scaled to fill it
// and its rounded corners) are drawn once per picture and pixel size and kept
// as a face, so a paint is a plain copy: scaling and clipping every card on
// every frame cost most of a scroll. A new face is scaled unfiltered, then
// filtered a few at a time while the event loop is idle.

#include <QCache>
#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <deque>
#include <functional>
#include <set>

namespace kelvo::app {

class ThemeStore;

class PhotoCardDelegate : public QStyledItemDelegate {
public:
    static constexpr int kCaptionHeight = 18;
    // The faces kept, width x height x 4 bytes: a few screens of cards.
    static constexpr qint64 kFaceBytes = 64LL * 1024 * 1024;
    // Caption texts kept measured and elided: dates of a few thousand cards, and sizes.
    static constexpr int kCaptionTexts = 4096;

    PhotoCardDelegate(const ThemeStore& theme, QObject* parent = nullptr);

    // A card of `side` points: the square and the caption under it.
    static QSize cardSize(int side) { return {side, side + 4 + kCaptionHeight}; }
    void setSide(int side) { side_ = side; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    qint64 faceCost() const { return faces_.totalCost(); }
    // Called once filtered faces replaced rough ones: the view repaints.
    void onRefined(std::function<void()> refined) { refined_ = std::move(refined); }

private:
    struct Face {
        QPixmap pixmap;
        bool rough = false;  // scaled without filtering, to be redone
    };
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
    QFont badgeFont_;
    mutable QCache<QString, Face> faces_;
    mutable QImage mask_;
    mutable QCache<QString, Caption> texts_;
    mutable std::deque<Pending> pending_;
    mutable std::set<QString> pendingKeys_;
    std::function<void()> refined_;
};

}  // namespace kelvo::app
