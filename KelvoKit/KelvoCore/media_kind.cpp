#include "KelvoKit/KelvoCore/media_kind.h"

namespace kelvo::kit::media_kind {

std::string_view rawValue(MediaKind kind) {
    return kind == MediaKind::video ? "video" : "photo";
}

std::optional<MediaKind> fromRawValue(std::string_view text) {
    for (MediaKind kind : allCases) {
        if (rawValue(kind) == text) return kind;
    }
    return std::nullopt;
}

}  // namespace kelvo::kit::media_kind
