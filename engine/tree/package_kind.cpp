#include "engine/tree/package_kind.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/utf8.h"

namespace kelvo::tree {

namespace {

constexpr std::array<std::string_view, 27> kPackageExtensions = {
    "app",          "xpc",           "pkg",         "key",         "kext",          "band",
    "mpkg",         "rtfd",          "appex",       "pages",       "bundle",        "plugin",
    "logicx",       "numbers",       "framework",   "xcarchive",   "tvlibrary",     "fcpbundle",
    "xcodeproj",    "aplibrary",     "playground",  "xcworkspace", "musiclibrary",  "sparsebundle",
    "photolibrary", "imovielibrary", "migratedphotolibrary",
};

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

NodeKind folder_kind(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return NodeKind::Folder;
    const std::string_view extension = name.substr(dot + 1);
    if (extension.empty() || !utf8::is_valid(extension)) return NodeKind::Folder;
    const std::string lower = ascii_lower(extension);
    if (lower == "photoslibrary") return NodeKind::PhotosLibrary;
    const bool package = std::find(kPackageExtensions.begin(), kPackageExtensions.end(), lower) != kPackageExtensions.end();
    return package ? NodeKind::Package : NodeKind::Folder;
}

}  // namespace kelvo::tree
