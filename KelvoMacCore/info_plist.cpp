/*
 * Gets two text values out of an app bundle's property list through a row of gates: load the bytes
 * under a size cap, check their nesting, parse, then require a dictionary. Failing any gate gives
 * a result with both fields empty, while a key that is absent or not text empties just its own
 * field.
 */
#include "KelvoMacCore/info_plist.h"

#include <plist/plist.h>

#include <cstdint>
#include <memory>

#include "KelvoMacCore/file_system.h"
#include "KelvoMacCore/plist_nesting.h"

namespace kelvo::maccore {

namespace {

// Real Info.plists are a few kilobytes; a bigger one is not read at all.
constexpr std::size_t kMaxInfoPlistBytes = 1u << 20;

using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, decltype(&plist_free)>;

// The node and its characters belong to the dictionary, so the text is copied out, using the
// reported length.
std::optional<std::string> textValue(plist_t dictionary, const char* key) {
    plist_t node = plist_dict_get_item(dictionary, key);
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (text == nullptr) return std::nullopt;
    return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

BundleInfo readBundleInfo(const std::string& bundlePath) {
    const std::optional<std::string> data = readWholeFile(bundlePath + "/Contents/Info.plist", kMaxInfoPlistBytes);
    if (!data || data->empty() || !plistNestingWithin(*data)) return {};

    plist_t parsed = nullptr;
    plist_from_memory(data->data(), static_cast<std::uint32_t>(data->size()), &parsed);
    // Frees the tree on both returns below.
    const PlistPtr root(parsed, &plist_free);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return {};

    return {textValue(root.get(), "CFBundleIdentifier"), textValue(root.get(), "CFBundleShortVersionString")};
}

}  // namespace kelvo::maccore
