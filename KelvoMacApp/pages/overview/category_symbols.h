#pragma once
// The symbol before each junk category's row on the Overview, by category
// id. Plain data, so a test without Qt can check the ids against the
// engine's category table.

#include <array>
#include <string_view>
#include <utility>

namespace kelvo::app {

inline constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kCategorySymbols{{
    {"user_caches", "archivebox"},
    {"user_logs", "doc.text"},
    {"trash", "trash"},
    {"ios_backups", "iphone"},
    {"ios_updates", "arrow.down.app"},
    {"mail_downloads", "paperclip"},
    {"installers", "shippingbox"},
    {"xcode_derived_data", "hammer"},
    {"xcode_archives", "hammer"},
    {"xcode_device_support", "hammer"},
    {"simulator_caches", "hammer"},
    {"package_caches", "cube.box"},
    {"editor_caches", "curlybraces"},
    {"android_sdk", "smartphone"},
    {"docker", "server.rack"},
    {"ai_models", "cpu"},
    {"project_build", "folder.badge.gearshape"},
}};

}  // namespace kelvo::app
