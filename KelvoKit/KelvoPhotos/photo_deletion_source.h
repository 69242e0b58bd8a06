#pragma once
// The history's source of the person's own photo deletions: the app routes a
// batch of this source to the photo library for its put-back.

namespace kelvo::kit {

inline constexpr const char* kPhotoDeletionSource = "photos";

}  // namespace kelvo::kit
