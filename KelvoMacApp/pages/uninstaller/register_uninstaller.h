#pragma once
// The uninstaller's views: its page for Page::apps, the app inspector and
// the sidebar's app count.

namespace kelvo::app {

class Registry;

void registerUninstallerViews(Registry& registry);

}  // namespace kelvo::app
