/*
 * Builds one group's panel: a header with the shot count, the reason, the bytes freed and the
 * "Keep all" button, over a fixed-height slot for the strip of cards. The constructor makes the
 * header and the empty slot only. setStripShown() later fills the slot with a PhotoItems list and
 * a PhotoListView, or lets both go, and cardOrder() decides which cards that list holds. items_
 * and strip_ are set and cleared together, so a non-null strip_ stands for the pair.
 */
#include "KelvoMacApp/pages/photos/group_row.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "KelvoMacApp/pages/photos/photo_list_view.h"
#include "KelvoMacApp/pages/photos/photos_texts.h"
#include "KelvoMacApp/pages/photos/stage_widgets.h"
#include "KelvoMacApp/theme/stage_colors.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

std::vector<PhotoItem> GroupRow::cardOrder(const kit::SmartGroup& group) {
    // The best shot is put in without looking for it in members, and the loop then skips its id,
    // so it shows once and first. With best B and members A, B, C the cards are B, A, C.
    std::vector<PhotoItem> order{{group.bestID, CardRole::keeper}};
    for (const auto& id : group.members)
        if (id != group.bestID) order.push_back({id, CardRole::member});
    return order;
}

GroupRow::GroupRow(const ThemeStore& theme, PhotosModel& photos, PhotoThumbnails& thumbnails, kit::SmartGroup group,
                   QWidget* parent)
    : QWidget(parent), theme_(theme), photos_(photos), thumbnails_(thumbnails), group_(std::move(group)),
      stripSlot_(new QWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(stageLabel(QString::number(group_.members.size()) + " shots", FontRole::headline, onStage()));
    header->addWidget(stageLabel(QString::fromStdString(photos_texts::keepingOne(group_.reason)), FontRole::callout,
                                 onStageSecondary()));
    // Clamped at 0 before the cast, because a negative count would turn into a huge unsigned
    // number.
    header->addWidget(stageLabel(QString::fromStdString("≤" + format::bytes(static_cast<std::uint64_t>(
                                                                   std::max<std::int64_t>(group_.reclaimableBytes, 0)))),
                                 FontRole::callout, onStageTertiary()));
    header->addStretch(1);
    auto* keep = new StageButton(theme, "Keep all", onStage(), this);
    keep->setToolTip("Keep every photo in this group. Kelvo won't suggest it again.");
    connect(keep, &QAbstractButton::clicked, this, [&photos, this] { photos.keepAll(group_); });
    header->addWidget(keep);
    keepAll_ = keep;
    layout->addLayout(header);
    // The slot takes the strip's height before any strip exists, so making or dropping one moves
    // nothing else on the page.
    stripSlot_->setFixedHeight(PhotoListView::stripHeight());
    auto* slotLayout = new QVBoxLayout(stripSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stripSlot_);
    setAccessibleName(QString::number(group_.members.size()) + " shots");
}

void GroupRow::setStripShown(bool shown) {
    // Asking for the state the row is already in does nothing, so a caller may repeat itself on
    // every scroll.
    if (shown == (strip_ != nullptr)) return;
    if (!shown) {
        // Later: the strip may be inside one of its own events.
        strip_->deleteLater();
        // Posted after the strip's deletion, as the strip still uses this list as its model. Both
        // pointers are cleared at once, so the getters give null and a later call builds a new
        // pair.
        items_->deleteLater();
        strip_ = nullptr;
        items_ = nullptr;
        return;
    }
    items_ = new PhotoItems(photos_, thumbnails_, this);
    items_->setItems(cardOrder(group_));
    strip_ = new PhotoListView(PhotoListView::Shape::strip, theme_, photos_, thumbnails_, stripSlot_);
    strip_->setModel(items_);
    stripSlot_->layout()->addWidget(strip_);
    strip_->show();
}

void GroupRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 10));
    painter.drawRoundedRect(rect(), 10, 10);
}

}  // namespace kelvo::app
