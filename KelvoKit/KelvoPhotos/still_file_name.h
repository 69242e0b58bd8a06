#pragma once
// The name of a Live Photo's still in the conversion's work folder. The
// original file name comes from the library's metadata, which is outside
// input: only the extension of its last path component is kept, and only
// when it is letters and digits. Internal to KelvoPhotos.

#include <string>
#include <string_view>

namespace kelvo::kit::photos {

// `stem` followed by "." and the extension, or `stem` alone.
std::string stillFileName(std::string_view stem, std::string_view originalFilename);

}  // namespace kelvo::kit::photos
