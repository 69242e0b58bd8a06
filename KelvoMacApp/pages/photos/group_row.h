#pragma once
// One similar or duplicate group: "N shots", "Keeping one: reason", the
// bytes it frees and "Keep all" over a strip of its cards, the best shot
// first, on a faint rounded panel. The strip (its item view and list) exists
// only while the page holds the row in or near view: a report of thousands
// of groups keeps a few strips, and the row's height never changes.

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
    // The strip and its list; none while the row is out of view.
    PhotoItems* items() const { return items_; }
    PhotoListView* strip() const { return strip_; }
    QWidget* keepAllButton() const { return keepAll_; }
    // Makes the strip (true) or lets it go (false).
    void setStripShown(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemeStore& theme_;
    PhotosModel& photos_;
    PhotoThumbnails& thumbnails_;
    kit::SmartGroup group_;
    QWidget* stripSlot_;
    QWidget* keepAll_ = nullptr;
    PhotoItems* items_ = nullptr;
    PhotoListView* strip_ = nullptr;
};

}  // namespace kelvo::app
