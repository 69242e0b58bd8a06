/*
 * Sorts a folder by its name alone, without looking inside: the extension is looked up in two
 * fixed lists, ignoring ASCII case, and whatever matches neither is a plain Folder.
 */
#include "engine/tree/package_kind.h"

#include <array>

#include "engine/base/name_extension.h"

namespace kelvo::tree {

namespace {

constexpr std::array<std::string_view, 1> kPhotosLibraryExtension = {"photoslibrary"};

// The array size must follow the list, as a count too large would leave empty entries at its end.
constexpr std::array<std::string_view, 27> kPackageExtensions = {
    "app",          "xpc",           "pkg",         "key",         "kext",          "band",
    "mpkg",         "rtfd",          "appex",       "pages",       "bundle",        "plugin",
    "logicx",       "numbers",       "framework",   "xcarchive",   "tvlibrary",     "fcpbundle",
    "xcodeproj",    "aplibrary",     "playground",  "xcworkspace", "musiclibrary",  "sparsebundle",
    "photolibrary", "imovielibrary", "migratedphotolibrary",
};

}  // namespace

NodeKind folder_kind(std::string_view name) {
    const auto extension = name_extension(name);
    if (!extension) return NodeKind::Folder;
    constexpr LetterCase folded = LetterCase::AsciiCapitalsSmall;
    // "Trip.PhotosLibrary" matches here, while "Trip.photolibrary", without the s, falls to the
    // second list and is a Package.
    if (extension_in(*extension, kPhotosLibraryExtension, folded)) return NodeKind::PhotosLibrary;
    return extension_in(*extension, kPackageExtensions, folded) ? NodeKind::Package : NodeKind::Folder;
}

}  // namespace kelvo::tree
