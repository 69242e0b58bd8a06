#pragma once
// The person's photo library, for a program's composition root to open once
// and pass to what needs it: the folder library at photos_library_location(),
// with the standard prompter. When it cannot be opened, a library without
// assets stands in whose changes fail with the reason.

#include <memory>

#include "platform/photos/photo_platform.h"

namespace kelvo::platform {

std::unique_ptr<PhotoPlatform> open_photo_platform();

}  // namespace kelvo::platform
