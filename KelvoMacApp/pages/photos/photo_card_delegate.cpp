#include "KelvoMacApp/pages/photos/photo_card_delegate.h"

#include <QPainter>
#include <QPainterPath>

#include "KelvoMacApp/pages/photos/photo_items.h"
#include "KelvoMacApp/theme/stage_colors.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

namespace {
// A capsule badge at `x` (from the left, or from the right when `fromRight`).
qreal paintBadge(QPainter& painter, const QRectF& line, qreal x, const QString& text, QColor fill, bool fromRight) {
    const QFont font = themeFont(FontRole::captionEmphasis);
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

PhotoCardDelegate::PhotoCardDelegate(const ThemeStore& theme, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme) {}

QSize PhotoCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return cardSize(side_); }

void PhotoCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF cell = option.rect;
    const qreal side = std::min<qreal>(cell.width(), cell.height() - 4 - kCaptionHeight);
    const QRectF square(cell.left() + (cell.width() - side) / 2, cell.top(), side, side);
    QPainterPath rounded;
    rounded.addRoundedRect(square, 8, 8);

    painter->save();
    painter->setClipPath(rounded);
    painter->fillRect(square, QColor(255, 255, 255, 13));
    const QVariant picture = index.data(Qt::DecorationRole);
    if (picture.canConvert<QImage>() && !picture.value<QImage>().isNull()) {
        // Scaled to fill the square, the overflow cut evenly.
        const QImage image = picture.value<QImage>();
        const qreal scale = std::max(square.width() / image.width(), square.height() / image.height());
        const QSizeF drawn(image.width() * scale, image.height() * scale);
        const QRectF target(square.center().x() - drawn.width() / 2, square.center().y() - drawn.height() / 2,
                            drawn.width(), drawn.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
    } else {
        const bool video = index.data(PhotoItems::RecordKindRole).toInt() == static_cast<int>(kit::MediaKind::video);
        paintSymbol(*painter, square, video ? "video" : "photo", static_cast<int>(side / 5), onStageTertiary());
    }
    const bool marked = index.data(PhotoItems::MarkedRole).toBool();
    if (marked) painter->fillRect(square, QColor(0, 0, 0, 89));

    const QRectF line = square.adjusted(6, 6, -6, -6);
    qreal x = line.left();
    const auto role = static_cast<CardRole>(index.data(PhotoItems::CardRoleRole).toInt());
    if (role == CardRole::keeper && !marked) x += paintBadge(*painter, line, x, symbolGlyph("checkmark.seal.fill") + " Keep", QColor(0, 200, 83, 204), false) + 4;
    if (marked) paintBadge(*painter, line, x, symbolGlyph("trash.fill") + " Delete", theme_.color(Token::accent), false);
    const QString duration = index.data(PhotoItems::DurationRole).toString();
    if (!duration.isEmpty()) paintBadge(*painter, line, line.right(), duration, QColor(0, 0, 0, 128), true);
    painter->restore();

    const bool focused = index.data(PhotoItems::FocusedRole).toBool();
    const bool hover = option.state & QStyle::State_MouseOver;
    if (focused || hover) {
        painter->setPen(QPen(focused ? theme_.color(Token::accent) : QColor(255, 255, 255, 64), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(square.adjusted(1, 1, -1, -1), 7, 7);
    }

    const QRectF caption(square.left(), square.bottom() + 4, square.width(), kCaptionHeight);
    painter->setFont(themeFont(FontRole::caption));
    painter->setPen(onStageSecondary());
    const QString size = index.data(PhotoItems::SizeRole).toString();
    const qreal sizeWidth = QFontMetricsF(painter->font()).horizontalAdvance(size);
    painter->drawText(caption.adjusted(0, 0, -sizeWidth - 6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(painter->font())
                          .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                      caption.width() - sizeWidth - 6));
    painter->setPen(onStageTertiary());
    painter->drawText(caption, Qt::AlignRight | Qt::AlignVCenter, size);
    painter->restore();
}

}  // namespace kelvo::app
