/*
 * Builds the data folder's path in layers from the environment: an absolute XDG_DATA_HOME wins,
 * else HOME with .local/share below it, and the app's folder name goes on the end. The paths are
 * only put together as text; nothing is looked up or created on disk.
 */
#include "platform/app_support.h"

#include <cstdlib>

namespace kelvo::platform {

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::optional<std::string> application_support_dir() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (auto xdg = environment_value("XDG_DATA_HOME"); xdg && xdg->front() == '/') return xdg;
    auto home = environment_value("HOME");
    if (!home) return std::nullopt;
    // Both /home/a and /home/a/ give /home/a/.local/share; back() is valid because an empty value
    // already came out as none.
    if (home->back() != '/') *home += '/';
    return *home + ".local/share";
}

std::optional<std::string> kelvo_data_dir() {
    auto base = application_support_dir();
    if (!base) return std::nullopt;
    if (base->back() != '/') *base += '/';
    return *base + "Kelvo";
}

}  // namespace kelvo::platform
