#pragma once
// One similar or duplicate group: "N shots", "Keeping one: reason", the
// bytes it frees and "Keep all" over a strip of its cards, the best shot
// first, on a faint rounded panel.

#include <QWidget>

#include "KelvoKit/KelvoAnalysis/smart_group.h"
#include "KelvoMacApp/pages/photos/photo_items.h"

namespace kelvo::app {

class PhotoListView;
class ThemeStore;

class GroupRow : public QWidget {
public:
    GroupRow(const ThemeStore& theme, PhotosModel& photos, PhotoThumbnails& thumbnails, kit::SmartGroup group,
             QWidget* parent = nullptr);

    // The best shot, then the other members in their order.
    static std::vector<PhotoItem> cardOrder(const kit::SmartGroup& group);

    const kit::SmartGroup& group() const { return group_; }
    PhotoItems* items() const { return items_; }
    PhotoListView* strip() const { return strip_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::SmartGroup group_;
    PhotoItems* items_;
    PhotoListView* strip_;
};

}  // namespace kelvo::app
