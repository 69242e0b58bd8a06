#pragma once
// One of the person's own albums as `PhotoLibrary::albums()` lists it.

#include <cstdint>
#include <functional>
#include <string>

#include "KelvoKit/KelvoCore/hash_fields.h"

namespace kelvo::kit {

struct AlbumInfo {
    std::string id;     // the album's local identifier; its identity
    std::string title;  // "Untitled" (localized) when the album has none
    std::int64_t count = 0;  // assets in the album when it was listed

    friend bool operator==(const AlbumInfo&, const AlbumInfo&) = default;
};

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::AlbumInfo> {
    std::size_t operator()(const kelvo::kit::AlbumInfo& a) const noexcept {
        return kelvo::kit::hashFields(a.id, a.title, a.count);
    }
};
