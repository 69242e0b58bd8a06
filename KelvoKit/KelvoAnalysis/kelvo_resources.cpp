#include "KelvoKit/KelvoAnalysis/kelvo_resources.h"

namespace kelvo::kit::analysis {

const ResourceBundle& kelvoResources() {
    // The function's own address names the library that holds this module.
    static const ResourceBundle bundle = ResourceBundle::find(
        "KelvoKit_KelvoAnalysis.bundle",
        ResourceLocations::ofProcess(reinterpret_cast<const void*>(&kelvoResources)));
    return bundle;
}

}  // namespace kelvo::kit::analysis
