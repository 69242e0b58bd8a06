#pragma once
// The process's photo library: the folder library at
// photos_library_location(), opened on first use with the standard prompter
// and kept for the life of the process. When it cannot be opened, a library
// without assets stands in whose changes fail with the reason.

#include "platform/photos/photo_platform.h"

namespace kelvo::platform {

PhotoPlatform& processPhotoPlatform();

}  // namespace kelvo::platform
