#include "engine/cleanup/list_dir.h"

#include <string_view>

#include "engine/path_components.h"
#include "engine/tree/listdir.h"
#include "engine/utf8.h"

namespace kelvo::cleanup {

namespace {

// Finder's folder settings and localisation markers are never junk items.
bool left_out(std::string_view name) { return name == ".DS_Store" || name == ".localized"; }

}  // namespace

std::vector<DirEntry> list_dir(const std::string& folder) {
    std::vector<DirEntry> entries;
    auto listed = listdir::list(folder);
    if (!listed) return entries;
    entries.reserve(listed->size());
    for (auto& entry : *listed) {
        if (left_out(entry.name)) continue;
        entries.push_back({path::join(folder, entry.name), utf8::lossy(entry.name), entry.facts});
    }
    return entries;
}

}  // namespace kelvo::cleanup
