/*
 * Serves a list of photo cards to item views, joining each id and role with its record, mark and
 * focus from the photos model. data() answers from caches where it can; when a thumbnail is not
 * cached it returns nothing and queues the id through load(). startLoads() sends the queued
 * requests once control is back in the event loop, and each picture that arrives emits dataChanged
 * for its row, so the view asks data() again.
 */
#include "KelvoMacApp/pages/photos/photo_items.h"

#include <QPointer>
#include <QTimer>

#include <utility>

#include "KelvoMacApp/pages/photos/photos_texts.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

PhotoItems::PhotoItems(PhotosModel& photos, PhotoThumbnails& thumbnails, QObject* parent)
    : KeyedListModel(parent), photos_(photos), thumbnails_(thumbnails) {}

// The id is the row's key, so each photo should stand in the list once; rowOf() likewise stops at
// the first match.
void PhotoItems::setItems(std::vector<PhotoItem> items) {
    follow(std::move(items), [](const PhotoItem& item) { return item.id; });
}

void PhotoItems::refreshRows() {
    // An empty list has no first or last index to report, so nothing is emitted.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

// Searches from the start, so the cost grows with the list. Gives -1 when the photo is not in it.
int PhotoItems::rowOf(const std::string& id) const {
    for (std::size_t i = 0; i < rows().size(); ++i)
        if (rows()[i].id == id) return static_cast<int>(i);
    return -1;
}

// Rows are not selectable for Qt: focus and marks live in the photos model and are read through
// the roles.
Qt::ItemFlags PhotoItems::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags;
}

// Says in words what the card's badges show, in the same order. A marked keeper reads "Delete"
// without "Keep", and only videos add their duration.
QString PhotoItems::badges(const PhotosModel& photos, const PhotoItem& item) {
    QStringList parts;
    const bool marked = photos.isMarked(item.id);
    if (item.role == CardRole::keeper && !marked) parts << "Keep";
    if (marked) parts << "Delete";
    const auto& records = photos.records();
    if (auto found = records.find(item.id); found != records.end() && found->second.kind == kit::MediaKind::video)
        parts << QString::fromStdString(photos_texts::duration(found->second.duration));
    return parts.join(", ");
}

QVariant PhotoItems::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PhotoItem& item = row(index.row());
    const auto& records = photos_.records();
    const auto found = records.find(item.id);
    // Null when the photos model has no record for this id. The card still exists then, so the
    // cases below must cope with a null record.
    const kit::AssetRecord* record = found == records.end() ? nullptr : &found->second;
    switch (role) {
        case Qt::DisplayRole: return cardDate(record);
        // Said before its date: what the card is.
        case Qt::AccessibleTextRole:
            return (record && record->kind == kit::MediaKind::video ? shown("Video") : shown("Photo")) + ", " +
                   cardDate(record);
        case Qt::AccessibleDescriptionRole: return badges(photos_, item);
        case Qt::CheckStateRole: return photos_.isMarked(item.id) ? Qt::Checked : Qt::Unchecked;
        case Qt::ToolTipRole:
            if (!photos_.marksAllowed()) return {};
            return item.role == CardRole::keeper
                       ? QStringLiteral("Kelvo's pick to keep. Click to mark it for deletion anyway.")
                       : QStringLiteral("Click to mark or unmark. Double-click or Space to look closer.");
        // The picture must already be cached to be returned here, since views ask while painting.
        // A miss answers with an empty value, for which the delegate draws the symbol.
        case Qt::DecorationRole: {
            if (auto picture = thumbnails_.cached(item.id, kCardSide, false)) return *picture;
            load(item.id);
            return {};
        }
        case IdRole: return QString::fromStdString(item.id);
        case CardRoleRole: return static_cast<int>(item.role);
        case MarkedRole: return photos_.isMarked(item.id);
        // With nothing focused, the empty optional equals no id, so every row gives false.
        case FocusedRole: return photos_.focused() == item.id;
        // -1 stands for a photo without a record, as the view needs a number either way.
        case RecordKindRole: return record ? static_cast<int>(record->kind) : -1;
        case SizeRole: return record ? cardSize(*record) : QString();
        case DurationRole:
            return record && record->kind == kit::MediaKind::video
                       ? QString::fromStdString(photos_texts::duration(record->duration))
                       : QString();
    }
    return {};
}

QString PhotoItems::cardDate(const kit::AssetRecord* record) const {
    if (!record || !record->creationDate) return QString::fromStdString(photos_texts::cardDate(record));
    const double when = record->creationDate->timeIntervalSince1970;
    // try_emplace makes an empty text only for a new date and reports it through `made`, so each
    // distinct date is formatted once and not at every paint.
    auto [found, made] = dates_.try_emplace(when);
    if (made) found->second = QString::fromStdString(photos_texts::cardDate(record));
    return found->second;
}

QString PhotoItems::cardSize(const kit::AssetRecord& record) const {
    // The exact flag is part of the key, so an exact and an inexact size with equal bytes keep
    // separate texts.
    auto [found, made] = sizes_.try_emplace({record.fileSize, record.fileSizeIsExact});
    if (made) found->second = QString::fromStdString(photos_texts::cardSize(record));
    return found->second;
}

void PhotoItems::load(const std::string& id) const {
    // An id stays in loading_ from the first request until its picture arrives, so repaints in
    // between ask only once.
    if (!loading_.insert(id).second) return;
    // Started once the paint that asked is done: handing a decode to the pool
    // costs more than painting the card, and a new screen asks for dozens.
    toLoad_.push_back(id);
    // data() is const, yet the timer needs a mutable object as its context and later calls a
    // non-const method.
    auto* self = const_cast<PhotoItems*>(this);
    // Only the first id of a batch starts the timer: 30 cards painted together give one
    // startLoads() call.
    if (toLoad_.size() == 1) QTimer::singleShot(0, self, [self] { self->startLoads(); });
}

void PhotoItems::startLoads() {
    QPointer<PhotoItems> alive(this);
    // The queue is emptied before the loop, so an id queued during it counts as the first of a new
    // batch and starts its own timer.
    for (std::string& id : std::exchange(toLoad_, {})) {
        thumbnails_.image(id, kCardSide, false).then([alive, id](std::optional<QImage> picture) {
            if (!alive) return;
            // A miss is not asked again by this list: its card keeps the symbol.
            if (!picture) return;
            // Freed on success, so the picture can be asked for again if the thumbnail cache drops
            // it later.
            alive->loading_.erase(id);
            // The row is looked up on arrival, because the list may have changed since the
            // request; a photo no longer listed is passed over.
            const int row = alive->rowOf(id);
            if (row >= 0) emit alive->dataChanged(alive->index(row), alive->index(row), {Qt::DecorationRole});
        });
    }
}

}  // namespace kelvo::app
