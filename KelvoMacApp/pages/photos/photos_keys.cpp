/*
 * Turns key texts and preview steps into changes of the model's focus, marks and preview. Both
 * functions fetch the current category's ids anew and look the photo up by id, so one that has
 * left the category has no position.
 */
#include "KelvoMacApp/pages/photos/photos_keys.h"

#include <algorithm>

namespace kelvo::app {

namespace {
std::optional<std::size_t> position(const std::vector<std::string>& ids, const std::optional<std::string>& id) {
    if (!id) return std::nullopt;
    auto found = std::find(ids.begin(), ids.end(), *id);
    if (found == ids.end()) return std::nullopt;
    return static_cast<std::size_t>(found - ids.begin());
}
}  // namespace

bool handlePhotosKey(PhotosModel& photos, std::string_view text) {
    const auto ids = photos.ids(photos.category());
    if (ids.empty()) return false;
    const auto at = position(ids, photos.focused());
    const std::size_t last = ids.size() - 1;
    if (text == "j") {
        // Without a position "j" starts at the first photo and "k" at the last.
        photos.setFocused(ids[at ? std::min(*at + 1, last) : 0]);
    } else if (text == "k") {
        photos.setFocused(ids[at ? (*at == 0 ? 0 : *at - 1) : last]);
    } else if (text == "x") {
        if (!photos.focused()) return false;
        photos.toggle(*photos.focused());
    } else if (text == " ") {
        photos.setPreview(photos.focused() ? *photos.focused() : ids.front());
    } else {
        return false;
    }
    return true;
}

bool stepPreview(PhotosModel& photos, int delta) {
    const auto ids = photos.ids(photos.category());
    const auto at = position(ids, photos.preview());
    if (!at) return false;
    // Signed arithmetic, since 0 - 1 would wrap round as std::size_t; here it gives -1, clamped to
    // 0.
    const auto target = static_cast<std::size_t>(
        std::clamp<long long>(static_cast<long long>(*at) + delta, 0, static_cast<long long>(ids.size()) - 1));
    photos.setPreview(ids[target]);
    photos.setFocused(ids[target]);
    return target != *at;
}

}  // namespace kelvo::app
