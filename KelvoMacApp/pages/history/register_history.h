#pragma once
// Registers the History page.

namespace kelvo::app {

class Registry;

void registerHistoryViews(Registry& registry);

}  // namespace kelvo::app
