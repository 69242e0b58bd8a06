/*
 * Reads a property list file through libplist and answers typed questions about its root
 * dictionary. The parsed tree is held by a shared pointer, so copies of a list share one tree and
 * the last one frees it. Look-ups go through one helper that yields null for a root that is not a
 * dictionary, and each caller then checks the node's type before taking its value.
 */
#include "KelvoSecurity/property_list.h"

#include <plist/plist.h>

#include <cstdlib>

#include "KelvoMacCore/file_system.h"

namespace kelvo::security {

namespace {
// 16 MiB, which also keeps the size well inside the uint32_t that the parser takes.
constexpr std::size_t kMaxPropertyListBytes = 16 * 1024 * 1024;
}

// Freeing the root frees its whole tree, so child nodes must not be freed separately.
void PropertyList::Free::operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }

std::optional<PropertyList> PropertyList::read(const std::string& path) {
    auto bytes = maccore::readWholeFile(path, kMaxPropertyListBytes);
    if (!bytes || bytes->empty()) return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes->data(), static_cast<uint32_t>(bytes->size()), &root);
    if (!root) return std::nullopt;
    PropertyList list;
    list.root_ = std::shared_ptr<void>(root, Free{});
    return list;
}

bool PropertyList::isDictionary() const { return root_ && plist_get_node_type(root_.get()) == PLIST_DICT; }

std::size_t PropertyList::dictionarySize() const {
    return isDictionary() ? plist_dict_get_size(static_cast<plist_t>(root_.get())) : 0;
}

// The returned node is borrowed from the tree: it stays valid only while root_ is held.
void* PropertyList::at(const std::string& key) const {
    if (!isDictionary()) return nullptr;
    return plist_dict_get_item(static_cast<plist_t>(root_.get()), key.c_str());
}

std::optional<std::string> PropertyList::text(const std::string& key) const {
    plist_t node = at(key);
    if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    // libplist hands back its own allocated copy of the text, which has to be freed here once it
    // is in the string.
    char* value = nullptr;
    plist_get_string_val(node, &value);
    if (!value) return std::nullopt;
    std::string result(value);
    std::free(value);
    return result;
}

std::optional<bool> PropertyList::boolean(const std::string& key) const {
    plist_t node = at(key);
    if (!node || plist_get_node_type(node) != PLIST_BOOLEAN) return std::nullopt;
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value != 0;
}

bool PropertyList::isDictionaryAt(const std::string& key) const {
    plist_t node = at(key);
    return node && plist_get_node_type(node) == PLIST_DICT;
}

std::optional<std::vector<std::string>> PropertyList::texts(const std::string& key) const {
    plist_t node = at(key);
    if (!node || plist_get_node_type(node) != PLIST_ARRAY) return std::nullopt;
    std::vector<std::string> result;
    uint32_t size = plist_array_get_size(node);
    for (uint32_t i = 0; i < size; ++i) {
        plist_t item = plist_array_get_item(node, i);
        // One element of another type rejects the whole array, so callers never get a partial
        // list. An empty array gives an empty list, not none.
        if (plist_get_node_type(item) != PLIST_STRING) return std::nullopt;
        char* value = nullptr;
        plist_get_string_val(item, &value);
        result.emplace_back(value ? value : "");
        if (value) std::free(value);
    }
    return result;
}

}  // namespace kelvo::security
