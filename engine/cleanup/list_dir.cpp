/*
 * Turns a folder's bulk listing into entries with a joined path, a display name and the file
 * facts, leaving Finder's markers out.
 */
#include "engine/cleanup/list_dir.h"

#include "engine/base/path_components.h"
#include "engine/fs/listdir.h"
#include "engine/base/utf8.h"

namespace kelvo::cleanup {

bool is_finder_marker(std::string_view name) { return name == ".DS_Store" || name == ".localized"; }

std::vector<DirEntry> list_dir(const std::string& folder) {
    std::vector<DirEntry> entries;
    auto listed = listdir::list(folder);
    if (!listed) return entries;
    entries.reserve(listed->size());
    for (auto& entry : *listed) {
        if (is_finder_marker(entry.name)) continue;
        // The path keeps the raw name, so it stays usable even when the display name had bytes
        // replaced.
        entries.push_back({path::join(folder, entry.name), utf8::lossy(entry.name), entry.facts});
    }
    return entries;
}

}  // namespace kelvo::cleanup
