#include "KelvoMacApp/pages/photos/photo_card_delegate.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

#include "KelvoMacApp/pages/photos/photo_items.h"
#include "KelvoMacApp/theme/stage_colors.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

namespace {
constexpr qreal kRadius = 8;

// A capsule badge at `x` (from the left, or from the right when `fromRight`).
qreal paintBadge(QPainter& painter, const QFont& font, const QRectF& line, qreal x, const QString& text, QColor fill,
                 bool fromRight) {
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text) + 12;
    const qreal height = metrics.height() + 4;
    const QRectF box(fromRight ? x - width : x, line.top(), width, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, height / 2, height / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
    return width;
}
}  // namespace

PhotoCardDelegate::PhotoCardDelegate(const ThemeStore& theme, PhotoThumbnails& thumbnails, QObject* parent)
    : QStyledItemDelegate(parent),
      theme_(theme),
      captionFont_(themeFont(FontRole::caption)),
      badgeFont_(themeFont(FontRole::captionEmphasis)),
      thumbnails_(thumbnails),
      texts_(kCaptionTexts) {}

QSize PhotoCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return cardSize(side_); }

const QImage& PhotoCardDelegate::cornerMask(int pixels, qreal ratio) const {
    if (mask_.width() == pixels) return mask_;
    QImage mask(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(0, 0, pixels, pixels), kRadius * ratio, kRadius * ratio);
    painter.end();
    mask_ = mask;
    return mask_;
}

QImage PhotoCardDelegate::drawFace(const QImage& image, bool video, int pixels, qreal ratio, bool rough) const {
    const QImage& mask = cornerMask(pixels, ratio);
    QImage drawn;
    if (!image.isNull()) {
        // The centred square of the picture, scaled to fill the face: only the
        // part shown is scaled, in one step.
        const int cut = std::min(image.width(), image.height());
        const QImage square = cut == image.width() && cut == image.height()
                                  ? image
                                  : image.copy((image.width() - cut) / 2, (image.height() - cut) / 2, cut, cut);
        drawn = square.scaled(pixels, pixels, Qt::IgnoreAspectRatio,
                              rough ? Qt::FastTransformation : Qt::SmoothTransformation);
        // An opaque picture's pixels already read as premultiplied ones.
        if (drawn.format() == QImage::Format_RGB32) drawn.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        else drawn.convertTo(QImage::Format_ARGB32_Premultiplied);
    } else {
        drawn = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(QColor(255, 255, 255, 13));
        QPainter painter(&drawn);
        paintSymbol(painter, QRectF(0, 0, pixels, pixels), video ? "video" : "photo", pixels / 5, onStageTertiary());
    }
    // The rounded corners: only the corner squares differ from opaque.
    const int corner = std::min(pixels / 2, static_cast<int>(std::ceil(kRadius * ratio)));
    for (int y = 0; y < pixels; ++y) {
        if (y == corner) y = std::max(corner, pixels - corner);
        auto* line = reinterpret_cast<QRgb*>(drawn.scanLine(y));
        const auto* alpha = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < pixels; ++x) {
            if (x == corner) x = std::max(corner, pixels - corner);
            const int a = qAlpha(alpha[x]);
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255, qAlpha(p) * a / 255);
        }
    }
    return drawn;
}

PhotoCardDelegate::Caption PhotoCardDelegate::captionText(const QString& text, qreal width) const {
    const QString key = text + QChar(0x1f) + QString::number(static_cast<int>(width));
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
    texts_.insert(key, new Caption(made));
    return made;
}

QPixmap PhotoCardDelegate::face(const QModelIndex& index, int pixels, qreal ratio) const {
    const QVariant picture = index.data(Qt::DecorationRole);
    const QImage image = picture.canConvert<QImage>() ? picture.value<QImage>() : QImage();
    const bool video = index.data(PhotoItems::RecordKindRole).toInt() == static_cast<int>(kit::MediaKind::video);
    const QString key = (image.isNull() ? QString(video ? "video" : "photo") : QString::number(image.cacheKey())) +
                        '#' + QString::number(pixels);
    if (const PhotoThumbnails::CardFace* kept = thumbnails_.face(key)) {
        if (kept->rough) refineLater(key, image, pixels, ratio);
        return kept->pixmap;
    }
    // A picture first shows unfiltered, which costs a tenth of a smooth scale,
    // and is filtered once the event loop is idle: scrolling stays within a frame.
    const bool rough = !image.isNull();
    QPixmap made = QPixmap::fromImage(drawFace(image, video, pixels, ratio, rough));
    made.setDevicePixelRatio(ratio);
    thumbnails_.keepFace(key, {made, rough});
    if (rough) refineLater(key, image, pixels, ratio);
    return made;
}

void PhotoCardDelegate::refineLater(const QString& key, const QImage& image, int pixels, qreal ratio) const {
    if (!pendingKeys_.insert(key).second) return;
    pending_.push_back({key, image, pixels, ratio});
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
        pendingKeys_.erase(next.key);
        PhotoThumbnails::CardFace* kept = thumbnails_.face(next.key);
        if (!kept || !kept->rough) continue;  // evicted meanwhile, or already smooth
        kept->pixmap = QPixmap::fromImage(drawFace(next.image, false, next.pixels, next.ratio, false));
        kept->pixmap.setDevicePixelRatio(next.ratio);
        kept->rough = false;
        ++done;
        changed = true;
    }
    if (!pending_.empty()) QTimer::singleShot(0, this, [this] { refine(); });
    if (changed && refined_) refined_();
}

void PhotoCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    const QRectF cell = option.rect;
    const qreal side = std::min<qreal>(cell.width(), cell.height() - 4 - kCaptionHeight);
    const QRectF square(cell.left() + (cell.width() - side) / 2, cell.top(), side, side);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // A copy at whole pixels: with smooth transforms on (the view turns them
    // on), the painter would filter even an unscaled picture.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawPixmap(square.topLeft(), face(index, static_cast<int>(std::lround(side * ratio)), ratio));
    painter->setRenderHint(QPainter::Antialiasing);

    const bool marked = index.data(PhotoItems::MarkedRole).toBool();
    if (marked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 0, 0, 89));
        painter->drawRoundedRect(square, kRadius, kRadius);
    }
    const QRectF line = square.adjusted(6, 6, -6, -6);
    qreal x = line.left();
    const auto role = static_cast<CardRole>(index.data(PhotoItems::CardRoleRole).toInt());
    if (role == CardRole::keeper && !marked)
        x += paintBadge(*painter, badgeFont_, line, x, symbolGlyph("checkmark.seal.fill") + " Keep",
                        QColor(0, 200, 83, 204), false) + 4;
    if (marked)
        paintBadge(*painter, badgeFont_, line, x, symbolGlyph("trash.fill") + " Delete", theme_.color(Token::accent),
                   false);
    const QString duration = index.data(PhotoItems::DurationRole).toString();
    if (!duration.isEmpty()) paintBadge(*painter, badgeFont_, line, line.right(), duration, QColor(0, 0, 0, 128), true);

    const bool focused = index.data(PhotoItems::FocusedRole).toBool();
    const bool hover = option.state & QStyle::State_MouseOver;
    if (focused || hover) {
        painter->setPen(QPen(focused ? theme_.color(Token::accent) : QColor(255, 255, 255, 64), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(square.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }

    const QRectF caption(square.left(), square.bottom() + 4, square.width(), kCaptionHeight);
    painter->setFont(captionFont_);
    const Caption size = captionText(index.data(PhotoItems::SizeRole).toString(), -1);
    const Caption date = captionText(index.data(Qt::DisplayRole).toString(), caption.width() - size.width - 6);
    const QFontMetricsF metrics(captionFont_);
    const qreal baseline = caption.center().y() - metrics.height() / 2 + metrics.ascent();
    painter->setPen(onStageSecondary());
    painter->drawText(QPointF(caption.left(), baseline), date.text);
    painter->setPen(onStageTertiary());
    painter->drawText(QPointF(caption.right() - size.width, baseline), size.text);
    painter->restore();
}

}  // namespace kelvo::app
