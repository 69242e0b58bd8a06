/*
 * Both directions use the one names table, so text and case cannot drift apart.
 */
#include "KelvoKit/KelvoCore/media_kind.h"

namespace kelvo::kit::media_kind {

std::string_view rawValue(MediaKind kind) { return enumName(names, kind); }

std::optional<MediaKind> fromRawValue(std::string_view text) { return enumFromName(names, text); }

}  // namespace kelvo::kit::media_kind
