#pragma once
// Registers the Large files page.

namespace kelvo::app {

class Registry;

void registerLargeFilesViews(Registry& registry);

}  // namespace kelvo::app
