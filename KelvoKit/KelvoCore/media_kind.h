#pragma once
// Whether an asset of the photo library is a photo or a video.

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "KelvoKit/KelvoCore/export.h"
#include "engine/base/enum_names.h"

namespace kelvo::kit {

enum class MediaKind { photo, video };

namespace media_kind {
inline constexpr std::array<MediaKind, 2> allCases{MediaKind::photo, MediaKind::video};
inline constexpr EnumNames<MediaKind, 2> names{{{MediaKind::photo, "photo"}, {MediaKind::video, "video"}}};
// "photo" or "video": the case's text, also its coded form and the store's column value.
KELVOKIT_API std::string_view rawValue(MediaKind kind);
// The case whose text is `text` exactly; none for any other text.
KELVOKIT_API std::optional<MediaKind> fromRawValue(std::string_view text);
}  // namespace media_kind

}  // namespace kelvo::kit
