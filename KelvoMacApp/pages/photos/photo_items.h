#pragma once
// The photos of one grid or strip as an item model: each row a photo id with
// its card role. Its roles give the card's caption (screen readers read it
// as the name), its badges (the description), the mark as the check state
// and the thumbnail, asked for only when a view paints the row. A new list
// is followed by photo id (removals, moves, inserts, never a reset); marks
// and focus send changed rows.

#include <QImage>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "KelvoMacApp/model/photos_model.h"
#include "KelvoMacApp/pages/photos/photo_thumbnails.h"
#include "KelvoMacApp/shell/components/keyed_list_model.h"

namespace kelvo::app {

enum class CardRole { keeper, member, single };

struct PhotoItem {
    std::string id;
    CardRole role = CardRole::single;
    bool operator==(const PhotoItem&) const = default;
};

class PhotoItems : public KeyedListModel<PhotoItem> {
public:
    enum Roles { IdRole = Qt::UserRole + 1, CardRoleRole, MarkedRole, FocusedRole, RecordKindRole, SizeRole, DurationRole };
    static constexpr double kCardSide = 220;

    PhotoItems(PhotosModel& photos, PhotoThumbnails& thumbnails, QObject* parent = nullptr);

    // The rows to show, followed by photo id.
    void setItems(std::vector<PhotoItem> items);
    // Marks, focus or records changed: every row is sent as changed.
    void refreshRows();
    int rowOf(const std::string& id) const;

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The badges a card shows, in order: "Keep", "Delete", the duration.
    static QString badges(const PhotosModel& photos, const PhotoItem& item);

private:
    void load(const std::string& id) const;
    void startLoads();
    // The card's date, formatted once per moment: a locale formatter costs
    // more than a whole card's paint.
    QString cardDate(const kit::AssetRecord* record) const;
    // The card's size text, formatted once per size.
    QString cardSize(const kit::AssetRecord& record) const;

    PhotosModel& photos_;
    PhotoThumbnails& thumbnails_;
    mutable std::set<std::string> loading_;
    mutable std::vector<std::string> toLoad_;
    mutable std::unordered_map<double, QString> dates_;
    mutable std::map<std::pair<std::int64_t, bool>, QString> sizes_;
};

}  // namespace kelvo::app
