#pragma once
// The photos page's keys and the preview's steps, over the current
// category's photos in display order (every member of every group, best
// shots included, group after group).

#include <string_view>

#include "KelvoMacApp/model/photos_model.h"

namespace kelvo::app {

// "j" next, "k" previous (both stop at the ends), "x" marks the focused
// photo, " " previews it (or the first). False when not handled: no photos
// in the category, "x" with nothing focused, any other text.
bool handlePhotosKey(PhotosModel& photos, std::string_view text);

// Moves the preview and the focus by `delta` within the category, stopping
// at the ends; true when another photo is shown. Nothing when the previewed
// photo is not in the category.
bool stepPreview(PhotosModel& photos, int delta);

}  // namespace kelvo::app
