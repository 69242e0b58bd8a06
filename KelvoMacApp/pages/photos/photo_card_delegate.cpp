/*
 * Paints photo cards from ready-made layers: a cached face (the picture or symbol with rounded
 * corners), then shade, badges, border and caption. paint() asks face() for the pixmap; on a miss
 * face() has drawFace() make one and keeps it in the thumbnails' cache. Picture faces start rough
 * and go through refineLater() into a queue that refine() works off from the event loop, calling
 * refined_ when any changed. The mask, the caption texts and the queue are mutable because Qt's
 * paint() is const.
 */
#include "KelvoMacApp/pages/photos/photo_card_delegate.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "KelvoMacApp/pages/photos/photo_items.h"
#include "KelvoMacApp/theme/stage_colors.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

namespace {
constexpr qreal kRadius = CardOverlays::kRadius;

// The centred square of `image` scaled to `pixels` a side, premultiplied:
// only the part shown is scaled, in one step. Rough takes the nearest pixels
// straight into the face, a few microseconds a card where Qt's unfiltered
// scale paints through a transformed fill.
QImage scaledSquare(const QImage& image, int pixels, bool rough) {
    // The longest centred square: an image of 400 by 300 gives cut 300 at x 50, y 0, so 50 columns
    // are dropped on each side.
    const int cut = std::min(image.width(), image.height());
    const QRect shown((image.width() - cut) / 2, (image.height() - cut) / 2, cut, cut);
    if (rough) {
        // The nearest-pixel path reads four bytes a pixel, so any other format is converted first;
        // these two are used as they are.
        const QImage source = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied
                                  ? image
                                  : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Wraps the image's own memory without a copy, row padding included through bytesPerLine.
        // source must live until the resize is done. The const_cast only satisfies the
        // constructor: the pixels are read, not written.
        const cv::Mat whole(source.height(), source.width(), CV_8UC4, const_cast<uchar*>(source.constBits()),
                            static_cast<std::size_t>(source.bytesPerLine()));
        QImage drawn(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        // This matrix lies over drawn's pixels. Its size and type already match what cv::resize is
        // to give, so OpenCV writes in place instead of allocating, and the result lands in drawn.
        cv::Mat into(pixels, pixels, CV_8UC4, drawn.bits(), static_cast<std::size_t>(drawn.bytesPerLine()));
        // An opaque picture's pixels already read as premultiplied ones.
        cv::resize(whole(cv::Rect(shown.x(), shown.y(), cut, cut)), into, into.size(), 0, 0, cv::INTER_NEAREST);
        return drawn;
    }
    // A square image is used directly; others are cut first, so the filter does no work on parts
    // that are not shown.
    const QImage square = shown == image.rect() ? image : image.copy(shown);
    QImage drawn = square.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // RGB32 pixels carry a full alpha byte, so only the label changes and no pixel is converted.
    // drawFace() relies on the premultiplied format on both paths.
    if (drawn.format() == QImage::Format_RGB32) drawn.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    else drawn.convertTo(QImage::Format_ARGB32_Premultiplied);
    return drawn;
}
}  // namespace

PhotoCardDelegate::PhotoCardDelegate(const ThemeStore& theme, PhotoThumbnails& thumbnails, QObject* parent)
    : QStyledItemDelegate(parent),
      theme_(theme),
      captionFont_(themeFont(FontRole::caption)),
      overlays_(themeFont(FontRole::captionEmphasis)),
      thumbnails_(thumbnails),
      texts_(kCaptionTexts) {}

QSize PhotoCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return cardSize(side_); }

// Keeps one mask, drawn again when the pixel size changes. The result refers to mask_, so a call
// for another size replaces what an earlier reference shows.
const QImage& PhotoCardDelegate::cornerMask(int pixels, qreal ratio) const {
    if (mask_.width() == pixels) return mask_;
    QImage mask(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(0, 0, pixels, pixels), kRadius * ratio, kRadius * ratio);
    // Ended before the image is kept, so mask_ shares finished pixels rather than those of an
    // image still being painted.
    painter.end();
    mask_ = mask;
    return mask_;
}

// Makes the whole square as one image: the scaled picture, or a symbol on a faint fill when the
// image is null, with its corners then cut by the mask. `video` only picks the symbol and `rough`
// only the way of scaling.
QImage PhotoCardDelegate::drawFace(const QImage& image, bool video, int pixels, qreal ratio, bool rough) const {
    const QImage& mask = cornerMask(pixels, ratio);
    QImage drawn;
    if (!image.isNull()) {
        drawn = scaledSquare(image, pixels, rough);
    } else {
        drawn = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(QColor(255, 255, 255, 13));
        QPainter painter(&drawn);
        paintSymbol(painter, QRectF(0, 0, pixels, pixels), video ? "video" : "photo", pixels / 5, onStageTertiary());
    }
    // The rounded corners: only the corner squares differ from opaque.
    const int corner = std::min(pixels / 2, static_cast<int>(std::ceil(kRadius * ratio)));
    for (int y = 0; y < pixels; ++y) {
        // Rows between the corners keep their pixels, so the loop jumps over them; x does the same
        // within a row. With 340 pixels and a corner of 20, y goes from 19 straight to 320.
        if (y == corner) y = std::max(corner, pixels - corner);
        auto* line = reinterpret_cast<QRgb*>(drawn.scanLine(y));
        const auto* alpha = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < pixels; ++x) {
            if (x == corner) x = std::max(corner, pixels - corner);
            const int a = qAlpha(alpha[x]);
            const QRgb p = line[x];
            // All four channels are scaled, since premultiplied colour may not exceed its alpha.
            // At mask alpha 128 an opaque red of 200 becomes 200 * 128 / 255 = 100, with alpha
            // 128.
            line[x] = qRgba(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255, qAlpha(p) * a / 255);
        }
    }
    return drawn;
}

PhotoCardDelegate::Caption PhotoCardDelegate::captionText(const QString& text, qreal width) const {
    // The separator keeps text and width apart: without it "1" at width 23 and "12" at width 3
    // would share a key. Widths are cut to whole points, so those differing only in the fraction
    // share one entry.
    const QString key = text + QChar(0x1f) + QString::number(static_cast<int>(width));
    // Handed out as a copy, because a later insert may make the cache delete the entry.
    if (const Caption* kept = texts_.object(key)) return *kept;
    const QFontMetricsF metrics(captionFont_);
    Caption made;
    made.width = metrics.horizontalAdvance(text);
    QString shown = text;
    if (width >= 0 && made.width > width) {
        shown = metrics.elidedText(text, Qt::ElideRight, width);
        made.width = metrics.horizontalAdvance(shown);
    }
    made.text = shown;
    // The cache owns this object and may drop it at any insert, so the local value is returned,
    // not the pointer.
    texts_.insert(key, new Caption(made));
    return made;
}

QPixmap PhotoCardDelegate::face(const QModelIndex& index, int pixels, qreal ratio) const {
    const QVariant picture = index.data(Qt::DecorationRole);
    const QImage image = picture.canConvert<QImage>() ? picture.value<QImage>() : QImage();
    const bool video = index.data(PhotoItems::RecordKindRole).toInt() == static_cast<int>(kit::MediaKind::video);
    // Cards without a picture share one face for each symbol and size, such as "video#340". A
    // picture goes by its cacheKey, so a newly decoded image gets a new face.
    const QString key = (image.isNull() ? QString(video ? "video" : "photo") : QString::number(image.cacheKey())) +
                        '#' + QString::number(pixels);
    if (const PhotoThumbnails::CardFace* kept = thumbnails_.face(key)) {
        // A face can still be rough here, for instance when another view sharing the cache made
        // it. Asking again costs little: refineLater() drops keys it already holds.
        if (kept->rough) refineLater(key, image, pixels, ratio);
        return kept->pixmap;
    }
    // A picture first shows unfiltered, which costs a tenth of a smooth scale,
    // and is filtered once the event loop is idle: scrolling stays within a frame.
    const bool rough = !image.isNull();
    QPixmap made = QPixmap::fromImage(drawFace(image, video, pixels, ratio, rough));
    // Tells the painter that these are device pixels; without it a face of 340 pixels at ratio 2
    // would cover 340 points instead of 170.
    made.setDevicePixelRatio(ratio);
    thumbnails_.keepFace(key, {made, rough});
    if (rough) refineLater(key, image, pixels, ratio);
    return made;
}

void PhotoCardDelegate::refineLater(const QString& key, const QImage& image, int pixels, qreal ratio) const {
    // One queue entry for each key, however often the card is painted while it waits.
    if (!pendingKeys_.insert(key).second) return;
    pending_.push_back({key, image, pixels, ratio});
    // The timer starts only when the queue goes from empty to one entry. After that refine() sets
    // its own next turn, so two chains never run side by side.
    if (pending_.size() == 1) QTimer::singleShot(0, this, [this] { refine(); });
}

void PhotoCardDelegate::refine() const {
    // A few at a time, so a burst of new cards never holds up a frame.
    constexpr std::size_t kPerTurn = 8;
    std::size_t done = 0;
    bool changed = false;
    while (!pending_.empty() && done < kPerTurn) {
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        // The key is freed along with its entry, so a face that was evicted and made rough again
        // can be queued anew.
        pendingKeys_.erase(next.key);
        // Looked up afresh, as the cache may have dropped the face since it was queued. Skipped
        // entries do not count towards the turn's limit.
        PhotoThumbnails::CardFace* kept = thumbnails_.face(next.key);
        if (!kept || !kept->rough) continue;  // evicted meanwhile, or already smooth
        // Only faces with a picture are queued, so the symbol choice does not matter and `video`
        // is simply false.
        kept->pixmap = QPixmap::fromImage(drawFace(next.image, false, next.pixels, next.ratio, false));
        kept->pixmap.setDevicePixelRatio(next.ratio);
        kept->rough = false;
        ++done;
        changed = true;
    }
    // With 20 waiting faces the turns do 8, 8 and 4.
    if (!pending_.empty()) QTimer::singleShot(0, this, [this] { refine(); });
    if (changed && refined_) refined_();
}

void PhotoCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view uses the same painter for its other cards, so the font, pen and hints set here must
    // be undone.
    painter->save();
    const QRectF cell = option.rect;
    // The reverse of cardSize(): a cell of 170 by 192 leaves 192 - 4 - 18 = 170 for the square. A
    // wider cell centres the square, a narrower one shrinks it.
    const qreal side = std::min<qreal>(cell.width(), cell.height() - 4 - kCaptionHeight);
    const QRectF square(cell.left() + (cell.width() - side) / 2, cell.top(), side, side);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // A copy at whole pixels: with smooth transforms on (the view turns them
    // on), the painter would filter even an unscaled picture.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawPixmap(square.topLeft(), face(index, static_cast<int>(std::lround(side * ratio)), ratio));

    const bool marked = index.data(PhotoItems::MarkedRole).toBool();
    // Drawn over the face instead of into it, so marking a card needs no new face. 89 of 255 is
    // about 35% black.
    if (marked) painter->drawPixmap(square.topLeft(), overlays_.shade(side, QColor(0, 0, 0, 89), ratio));
    const QRectF line = square.adjusted(6, 6, -6, -6);
    // A badge starting at `at`, or ending there when `fromRight`; gives its width.
    const auto badge = [&](const QString& text, QColor fill, qreal at, bool fromRight) {
        const CardOverlays::Layer made = overlays_.badge(text, fill, ratio);
        painter->drawPixmap(QPointF(fromRight ? at - made.width : at, line.top()), made.pixmap);
        return made.width;
    };
    qreal x = line.left();
    const auto role = static_cast<CardRole>(index.data(PhotoItems::CardRoleRole).toInt());
    if (role == CardRole::keeper && !marked)
        x += badge(symbolGlyph("checkmark.seal.fill") + " Keep", QColor(0, 200, 83, 204), x, false) + 4;
    // Keep and Delete exclude each other: a marked keeper shows Delete alone.
    if (marked) badge(symbolGlyph("trash.fill") + " Delete", theme_.color(Token::accent), x, false);
    const QString duration = index.data(PhotoItems::DurationRole).toString();
    if (!duration.isEmpty()) badge(duration, QColor(0, 0, 0, 128), line.right(), true);

    // When a card is both focused and hovered, the focus colour wins.
    const bool focused = index.data(PhotoItems::FocusedRole).toBool();
    const bool hover = option.state & QStyle::State_MouseOver;
    if (focused || hover)
        painter->drawPixmap(square.topLeft(),
                            overlays_.ring(side, focused ? theme_.color(Token::accent) : QColor(255, 255, 255, 64), ratio));

    // Every card's date stays measured beside the sizes: a list scrolled end
    // to end measures each caption once, not once a screen.
    if (const int rows = index.model()->rowCount(); rows + kCaptionTexts > texts_.maxCost())
        texts_.setMaxCost(rows + kCaptionTexts);
    const QRectF caption(square.left(), square.bottom() + 4, square.width(), kCaptionHeight);
    painter->setFont(captionFont_);
    // The size is measured first and never elided; the date gets what is left. In a caption 170
    // wide, a size of 40 leaves 170 - 40 - 6 = 124 for the date.
    const Caption size = captionText(index.data(PhotoItems::SizeRole).toString(), -1);
    const Caption date = captionText(index.data(Qt::DisplayRole).toString(), caption.width() - size.width - 6);
    const QFontMetricsF metrics(captionFont_);
    // drawText at a point takes the baseline, not the top. Half the line height up from the centre
    // finds the top of the text, and the ascent leads down from there.
    const qreal baseline = caption.center().y() - metrics.height() / 2 + metrics.ascent();
    painter->setPen(onStageSecondary());
    painter->drawText(QPointF(caption.left(), baseline), date.text);
    painter->setPen(onStageTertiary());
    painter->drawText(QPointF(caption.right() - size.width, baseline), size.text);
    painter->restore();
}

}  // namespace kelvo::app
