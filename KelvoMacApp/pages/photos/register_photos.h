#pragma once
// Registers the Photos page, its inspector and its sidebar badge; the views
// share the one thumbnail cache the composition root makes.

#include <optional>
#include <string>

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

class PhotoThumbnails;

void registerPhotosViews(Registry& registry, PhotoThumbnails& thumbnails);

// The badge: what the report can free, Live Photos left out; none at or below 0.
std::optional<std::string> photosBadge(const PhotosModel& photos);

}  // namespace kelvo::app
