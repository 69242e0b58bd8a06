#pragma once
// Decoding a library file into a PhotoImage for an image request, inside the
// codecs module: the header's size (libexiv2, turned by the EXIF orientation)
// chooses the reduced scale OpenCV decodes at (1/2, 1/4 or 1/8 where the
// target allows), OpenCV turns the picture upright, and the result is scaled
// to fit in or fill the target, never up. An upright PNG is reduced row by
// row as it is read (png_reduced_picture.h). HEIF pictures (HEIC) go to
// libheif, which has no reduced decode. Decodes that hold a picture at full
// size take turns within a budget of decoded bytes (decode_budget.h). A file
// larger than that budget, or a picture declaring more than 100 megapixels
// (in its header or a JPEG's frame), is not decoded. A video gives its first
// frame.

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/photos/photo_platform.h"

namespace kelvo::platform {

// The shown size of a picture file outside the library (header first, then a
// full decode); (0, 0) when it cannot be read.
std::pair<long long, long long> picture_size(const std::string& path);

// `fd` is an open, readable descriptor of the file; it stays open.
std::optional<PhotoImage> decode_library_image(int fd, bool isVideo, const PhotoImageRequest& request);

// The reduction (1, 2, 4 or 8) that still gives at least the scale needed
// for a `width` × `height` picture to fit in or fill the target.
int reduction_for(long long width, long long height, const PhotoImageRequest& request);

}  // namespace kelvo::platform
