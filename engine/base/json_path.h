#pragma once
// A path in a JSON document made for readers outside Kelvo (the tool, the
// harnesses): the member `key` is the path as text, each byte outside a valid
// UTF-8 character shown as U+FFFD, so the document is valid UTF-8 and no
// string in it holds a NUL. Only when a byte was replaced, the member
// `key + "_bytes"` follows it with the exact bytes, an array of numbers 0 to
// 255, which is what names the file. Kelvo's own stored files keep their
// escape (path_escape) instead.
//
// `Json` is an nlohmann JSON type (json or ordered_json); this header does not
// pull the library in.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/utf8.h"

namespace kelvo::json_path {

template <typename Json>
Json exact_bytes(std::string_view path) {
    Json bytes = Json::array();
    for (const char c : path) bytes.push_back(static_cast<unsigned char>(c));
    return bytes;
}

template <typename Json>
void put(Json& object, const std::string& key, std::string_view path) {
    object[key] = utf8::lossy(path);
    if (!utf8::is_valid(path)) object[key + "_bytes"] = exact_bytes<Json>(path);
}

// A list of paths under `key`; when any of them is not UTF-8, `key + "_bytes"`
// is a list as long, with each path's exact bytes, or null for a path that is.
template <typename Json>
void put_list(Json& object, const std::string& key, const std::vector<std::string>& paths) {
    Json shown = Json::array();
    Json exact = Json::array();
    bool any_replaced = false;
    for (const std::string& path : paths) {
        shown.push_back(utf8::lossy(path));
        const bool valid = utf8::is_valid(path);
        any_replaced = any_replaced || !valid;
        exact.push_back(valid ? Json(nullptr) : exact_bytes<Json>(path));
    }
    object[key] = std::move(shown);
    if (any_replaced) object[key + "_bytes"] = std::move(exact);
}

}  // namespace kelvo::json_path
