#pragma once
// KelvoPhotos' own resource bundle, "KelvoKit_KelvoPhotos.bundle", found once
// on first use and kept for the life of the process. Internal to the module.

#include "KelvoKit/KelvoCore/resource_bundle.h"

namespace kelvo::kit::photos {

const ResourceBundle& kelvoResources();

}  // namespace kelvo::kit::photos
