#pragma once
// Registers the Storage map page and the inspector of map nodes.

namespace kelvo::app {

class Registry;

void registerStorageViews(Registry& registry);

}  // namespace kelvo::app
