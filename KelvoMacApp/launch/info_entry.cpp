/*
 * Reads the whole list into memory, lets libplist parse it, and copies one entry out, so the
 * result does not depend on the parsed tree.
 */
#include "KelvoMacApp/launch/info_entry.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace kelvo::app {

InfoEntry readInfoEntry(const std::string& appFolder, std::string_view key) {
    std::ifstream file(appFolder + "/Contents/Info.plist", std::ios::binary);
    if (!file) return {};
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    plist_t root = nullptr;
    // The return value is not needed: root stays null when parsing fails, and that reads as
    // missing below.
    plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
    // Frees the tree on every return; node is part of it and must not be freed separately.
    std::unique_ptr<void, void (*)(plist_t)> owned(root, plist_free);
    if (!root || plist_get_node_type(root) != PLIST_DICT) return {};
    plist_t node = plist_dict_get_item(root, std::string(key).c_str());
    if (!node) return {};
    InfoEntry entry;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        entry.kind = InfoEntry::Kind::string;
        entry.text = text ? text : "";
        // libplist hands over an allocated copy, which the caller has to free.
        std::free(text);
        break;
    }
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        entry.kind = InfoEntry::Kind::boolean;
        entry.flag = flag != 0;
        break;
    }
    default: entry.kind = InfoEntry::Kind::other;
    }
    return entry;
}

}  // namespace kelvo::app
