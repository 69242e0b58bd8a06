#pragma once
// KelvoAnalysis' own resource bundle, "KelvoKit_KelvoAnalysis.bundle", found
// once on first use and kept for the life of the process. Internal to the module.

#include "KelvoKit/KelvoCore/resource_bundle.h"

namespace kelvo::kit::analysis {

const ResourceBundle& kelvoResources();

}  // namespace kelvo::kit::analysis
