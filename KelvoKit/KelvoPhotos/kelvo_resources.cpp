#include "KelvoKit/KelvoPhotos/kelvo_resources.h"

namespace kelvo::kit::photos {

const ResourceBundle& kelvoResources() {
    // The function's own address names the library that holds this module.
    static const ResourceBundle bundle = ResourceBundle::find(
        "KelvoKit_KelvoPhotos.bundle",
        ResourceLocations::ofProcess(reinterpret_cast<const void*>(&kelvoResources)));
    return bundle;
}

}  // namespace kelvo::kit::photos
