#pragma once
// Where the face search looks. A Haar search over a whole picture costs more
// than decoding it, and nearly all of that goes to windows a face cannot be
// in; a face shows skin, so only the skin-toned regions (with a margin for
// hair, eyes and the window's own reach) are searched. In a near-grey
// picture, skin is any solid mid-tone area. A picture mostly taken up by such
// regions is searched whole.

#include <vector>

#include <opencv2/core/mat.hpp>

namespace kelvo::platform {

// Rectangles of the 8-bit BGR `bgr` to search for faces of at least
// `smallest_face` pixels; disjoint, each at least that large where the
// picture allows. Empty when nothing in the picture could be a face's skin.
std::vector<cv::Rect> face_search_regions(const cv::Mat& bgr, int smallest_face);

}  // namespace kelvo::platform
