#pragma once
// Registers the storage views: the storage map, large files and history
// pages and the map node inspector.

namespace kelvo::app {

class Registry;

void registerStorageViews(Registry& registry);

}  // namespace kelvo::app
