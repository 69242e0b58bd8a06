#pragma once
// Which folders a walk measures whole and shows as one item.

#include <string_view>

#include "engine/tree/tree.h"

namespace kelvo::tree {

// The kind of a folder found by a walk, from its name's extension (the bytes
// after the last dot, when that dot is not the name's first byte): PhotosLibrary
// for "photoslibrary", Package for the 27 package extensions (applications,
// bundles, document packages, ...), Folder otherwise. ASCII capitals match their
// small letters; an extension that is not valid UTF-8 never matches.
NodeKind folder_kind(std::string_view name);

}  // namespace kelvo::tree
