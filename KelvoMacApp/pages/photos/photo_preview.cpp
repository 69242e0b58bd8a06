/*
 * Shows one photo large, following the preview id in the photos model. follow runs at construction
 * and again from the observer's callback: a new id drops the old picture and starts load, and the
 * accessible texts are renewed either way. load answers later and discards a picture whose photo
 * is no longer the one shown. Keys and clicks change the model, not this widget, and painting
 * reads the record and mark state afresh.
 */
#include "KelvoMacApp/pages/photos/photo_preview.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include "KelvoMacApp/pages/photos/photo_thumbnails.h"
#include "KelvoMacApp/pages/photos/photos_keys.h"
#include "KelvoMacApp/pages/photos/photos_texts.h"
#include "KelvoMacApp/theme/stage_colors.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

PhotoPreview::PhotoPreview(const ThemeStore& theme, PhotosModel& photos, PhotoThumbnails& thumbnails, QWidget* parent)
    : QWidget(parent), theme_(theme), photos_(photos), thumbnails_(thumbnails), observer_([this] { follow(); }, this) {
    setFocusPolicy(Qt::StrongFocus);
    // The backdrop's alpha is 235 of 255, so Qt has to draw the page beneath first; the widget
    // can't claim to cover its pixels.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    follow();
}

void PhotoPreview::follow() {
    // The two discarded reads are there for the tracking: selection and records are used below,
    // outside the tracked block, and a change in them must run follow again too.
    observer_.track([&] {
        const std::string id = photos_.preview().value_or("");
        (void)photos_.selection();
        (void)photos_.records();
        // A change of marks or records alone keeps the picture on screen and loads nothing.
        if (id != shown_) {
            // Set before load, whose callbacks compare their id with shown_.
            shown_ = id;
            image_.reset();
            load(id);
        }
    });
    const auto& records = photos_.records();
    const auto found = records.find(shown_);
    // The painted caption and key hints, for screen readers too.
    const kit::AssetRecord* record = found == records.end() ? nullptr : &found->second;
    // The date text is asked for even without a record; the dimensions need one.
    QString name = QString::fromStdString(photos_texts::longDate(record));
    if (record) name += " · " + QString::fromStdString(photos_texts::dimensions(*record));
    setAccessibleName(name + ". Escape closes, the left and right arrows step, X marks or unmarks");
    setAccessibleDescription(photos_.isMarked(shown_) ? "Marked for deletion" : "Kept");
    update();
}

void PhotoPreview::load(std::string id) {
    QPointer<PhotoPreview> alive(this);
    // Without the network first; only a photo with no copy here is downloaded.
    thumbnails_.image(id, kSide, false).then([alive, id](std::optional<QImage> local) {
        // The widget may be deleted, or stepped on to another photo, before the decode ends. The
        // id check keeps a slow picture from replacing that of a newer photo.
        if (!alive || alive->shown_ != id) return;
        if (local) {
            alive->image_ = std::move(local);
            alive->update();
            return;
        }
        alive->thumbnails_.image(id, kSide, true).then([alive, id](std::optional<QImage> fetched) {
            // When the download brings nothing either, image_ stays empty and the arc stays on
            // screen.
            if (!alive || alive->shown_ != id || !fetched) return;
            alive->image_ = std::move(fetched);
            alive->update();
        });
    });
}

void PhotoPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Space: photos_.setPreview(std::nullopt); break;
        case Qt::Key_Right: stepPreview(photos_, 1); break;
        case Qt::Key_Left: stepPreview(photos_, -1); break;
        default:
            // Lower-case "x" only, and once per press however long it is held.
            if (event->text() == "x") {
                // A repeat does nothing but is still accepted below, so it doesn't travel on to
                // the parent widget.
                if (!event->isAutoRepeat()) photos_.toggle(shown_);
                break;
            }
            QWidget::keyPressEvent(event);
            // Returns past the accept below, leaving the event as the base class set it.
            return;
    }
    event->accept();
}

// A press anywhere on the widget closes it, the picture included.
void PhotoPreview::mousePressEvent(QMouseEvent*) { photos_.setPreview(std::nullopt); }

void PhotoPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, 235));
    const QRectF area = QRectF(rect()).adjusted(32, 32, -32, -32);
    const QFont callout = themeFont(FontRole::callout);
    const qreal captionHeight = QFontMetricsF(callout).height() + 8;
    // The caption and a gap of 12 come off the bottom: an area 736 high with a caption of 24
    // leaves 700 for the picture.
    const QRectF pictureBox(area.left(), area.top(), area.width(), area.height() - captionHeight - 12);
    if (image_ && !image_->isNull()) {
        // Small pictures are enlarged too: 400 x 300 in a box of 1000 x 600 becomes 800 x 600.
        const QSizeF fitted = QSizeF(image_->size()).scaled(pictureBox.size(), Qt::KeepAspectRatio);
        const QRectF target(pictureBox.center().x() - fitted.width() / 2, pictureBox.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, *image_);
    } else {
        // The activity indicator: a white arc.
        painter.setPen(QPen(QColor(255, 255, 255, 200), 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles in sixteenths of a degree: the arc starts at twelve o'clock and runs
        // 270 degrees counter-clockwise, ending at three o'clock.
        painter.drawArc(QRectF(pictureBox.center() - QPointF(16, 16), QSizeF(32, 32)), 90 * 16, 270 * 16);
    }

    const auto& records = photos_.records();
    const auto found = records.find(shown_);
    const kit::AssetRecord* record = found == records.end() ? nullptr : &found->second;
    QRectF caption(area.left(), area.bottom() - captionHeight, area.width(), captionHeight);
    painter.setFont(callout);
    QFontMetricsF metrics(callout);
    // From the right: the key hints, then the mark state.
    qreal right = caption.right();
    // Drawn from the right edge inwards, so on screen they read X, arrows, esc. Afterwards `right`
    // is where the mark state must end.
    for (const char* keys : {"esc", "← →", "X"}) {
        const qreal width = metrics.horizontalAdvance(keys) + 12;
        const QRectF box(right - width, caption.center().y() - captionHeight / 2 + 2, width, captionHeight - 4);
        painter.setPen(QColor(255, 255, 255, 120));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(QColor(255, 255, 255, 200));
        painter.drawText(box, Qt::AlignCenter, keys);
        right -= width + 12;
    }
    const bool marked = photos_.isMarked(shown_);
    const QString mark = marked ? "Marked for deletion" : "Kept";
    QFont markFont = callout;
    if (marked) markFont.setWeight(QFont::DemiBold);
    painter.setFont(markFont);
    painter.setPen(marked ? onStage() : QColor(255, 255, 255, 153));
    painter.drawText(QRectF(caption.left(), caption.top(), right - caption.left(), caption.height()),
                     Qt::AlignRight | Qt::AlignVCenter, mark);

    // From the left, in what the right leaves: the date, then the size, each
    // cut with "…" rather than drawn under the mark state in a narrow window.
    const qreal leftEnd = right - QFontMetricsF(markFont).horizontalAdvance(mark) - 12;
    painter.setFont(callout);
    qreal x = caption.left();
    // Each call starts where the last one ended. With x at 32 and leftEnd at 432, a date 150 wide
    // moves x to 194 and leaves 238 for the size; with no room left nothing is drawn.
    auto drawLeft = [&](const QString& text, QColor colour) {
        if (leftEnd - x <= 0) return;
        const QString fitted = metrics.elidedText(text, Qt::ElideRight, leftEnd - x);
        painter.setPen(colour);
        painter.drawText(QRectF(x, caption.top(), leftEnd - x, caption.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         fitted);
        x += metrics.horizontalAdvance(fitted) + 12;
    };
    drawLeft(QString::fromStdString(photos_texts::longDate(record)), Qt::white);
    if (record) drawLeft(QString::fromStdString(photos_texts::dimensions(*record)), QColor(255, 255, 255, 153));
}

}  // namespace kelvo::app
