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
    std::vector<PhotoItem> order{{group.bestID, CardRole::keeper}};
    for (const auto& id : group.members)
        if (id != group.bestID) order.push_back({id, CardRole::member});
    return order;
}

GroupRow::GroupRow(const ThemeStore& theme, PhotosModel& photos, PhotoThumbnails& thumbnails, kit::SmartGroup group,
                   QWidget* parent)
    : QWidget(parent), group_(std::move(group)), items_(new PhotoItems(photos, thumbnails, this)),
      strip_(new PhotoListView(PhotoListView::Shape::strip, theme, photos, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(stageLabel(QString::number(group_.members.size()) + " shots", FontRole::headline, onStage()));
    header->addWidget(stageLabel(QString::fromStdString(photos_texts::keepingOne(group_.reason)), FontRole::callout,
                                 onStageSecondary()));
    header->addWidget(stageLabel(QString::fromStdString("≤" + format::bytes(static_cast<std::uint64_t>(
                                                                   std::max<std::int64_t>(group_.reclaimableBytes, 0)))),
                                 FontRole::callout, onStageTertiary()));
    header->addStretch(1);
    auto* keep = new StageButton(theme, "Keep all", onStage(), this);
    keep->setToolTip("Keep every photo in this group. Kelvo won't suggest it again.");
    connect(keep, &QAbstractButton::clicked, this, [&photos, this] { photos.keepAll(group_); });
    header->addWidget(keep);
    layout->addLayout(header);
    items_->setItems(cardOrder(group_));
    strip_->setModel(items_);
    strip_->setFixedHeight(strip_->sizeHint().height());
    layout->addWidget(strip_);
    setAccessibleName(QString::number(group_.members.size()) + " shots");
}

void GroupRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 10));
    painter.drawRoundedRect(rect(), 10, 10);
}

}  // namespace kelvo::app
