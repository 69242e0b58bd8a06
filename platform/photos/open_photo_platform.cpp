#include "platform/photos/open_photo_platform.h"

#include "platform/photos/folder_photo_platform.h"
#include "platform/photos/photos_library_location.h"
#include "platform/photos/standard_prompter.h"
#include "platform/photos/unavailable_photo_platform.h"

namespace kelvo::platform {

std::unique_ptr<PhotoPlatform> open_photo_platform() {
    const auto location = photos_library_location();
    if (!location)
        return std::make_unique<UnavailablePhotoPlatform>(
            PhotoPlatformError{kLibraryErrorDomain, 1, "no photo library: HOME is not set"});
    auto opened = FolderPhotoPlatform::open(*location, standard_prompter());
    if (!opened) return std::make_unique<UnavailablePhotoPlatform>(opened.error());
    // `opened` holds a unique_ptr to the derived class; moving it out lets it convert to the base
    // pointer that is returned.
    return std::move(*opened);
}

}  // namespace kelvo::platform
