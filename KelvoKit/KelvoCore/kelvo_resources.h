#pragma once
// KelvoCore's own resource bundle, "KelvoKit_KelvoCore.bundle", found once on
// first use (ResourceBundle::find from the library holding this module) and
// kept for the life of the process. Internal to the module.

#include "KelvoKit/KelvoCore/resource_bundle.h"

namespace kelvo::kit::core {

const ResourceBundle& kelvoResources();

}  // namespace kelvo::kit::core
