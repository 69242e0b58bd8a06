/*
 * Connects the photos feature to the shell: it hands the registry factories for the page and the
 * inspector, plus a function that computes the badge from the model.
 */
#include "KelvoMacApp/pages/photos/register_photos.h"

#include "KelvoMacApp/pages/photos/photo_inspector.h"
#include "KelvoMacApp/pages/photos/photos_page.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

std::optional<std::string> photosBadge(const PhotosModel& photos) {
    const auto& report = photos.report();
    if (!report) return std::nullopt;
    const auto live = report->bytes.find(kit::SmartCategory::livePhotos);
    // With 500 reclaimable and 500 of it in Live Photos the result is 0, so no badge appears.
    const std::int64_t bytes = report->totalReclaimable() - (live == report->bytes.end() ? 0 : live->second);
    if (bytes <= 0) return std::nullopt;
    return format::bytes(static_cast<std::uint64_t>(bytes));
}

void registerPhotosViews(Registry& registry, PhotoThumbnails& thumbnails) {
    // The lambda holds the cache by reference, so the cache must outlive every call to this
    // factory; the inspector's factory below has the same need.
    registry.registerPageView({Page::photos}, [&thumbnails](AppContext& context, QWidget* parent) {
        return new PhotosPage(context, thumbnails, parent);
    });
    registry.registerInspector({Page::photos}, [&thumbnails](AppContext& context, QWidget* parent) {
        return new PhotoInspector(context, thumbnails, parent);
    });
    registry.registerBadge(Page::photos, [](AppModel& model) { return photosBadge(model.photos()); });
}

}  // namespace kelvo::app
