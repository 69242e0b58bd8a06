/*
 * Builds the base folders from fixed defaults or from the environment, and maps home-relative
 * paths onto them, so a relocated base folder carries through to resolve and own_folders alike.
 */
#include "engine/guard/home_folders.h"

#include <cstdlib>

#include "engine/base/path_components.h"

namespace kelvo {

namespace {

constexpr std::string_view kCache = ".cache";
constexpr std::string_view kConfig = ".config";
constexpr std::string_view kData = ".local/share";
constexpr std::string_view kOwnFolder = "Kelvo";

// With home "/home/a", the value "/home" gives the fallback while "/home/a/x" is kept. An unset or
// empty variable gives the fallback too.
std::string from_variable(const char* name, const std::string& home, std::string_view fallback) {
    const char* value = std::getenv(name);
    // The XDG rules ignore a relative value.
    if (value == nullptr || value[0] != '/' || path::starts_with(home, value)) return path::join(home, fallback);
    return value;
}

}  // namespace

HomeFolders HomeFolders::under(std::string home) {
    HomeFolders folders;
    folders.cache = path::join(home, kCache);
    folders.config = path::join(home, kConfig);
    folders.data = path::join(home, kData);
    // Moved last, because the joins above still read it.
    folders.home = std::move(home);
    return folders;
}

HomeFolders HomeFolders::from_environment(std::string home) {
    HomeFolders folders;
    folders.cache = from_variable("XDG_CACHE_HOME", home, kCache);
    folders.config = from_variable("XDG_CONFIG_HOME", home, kConfig);
    folders.data = from_variable("XDG_DATA_HOME", home, kData);
    folders.home = std::move(home);
    return folders;
}

std::string HomeFolders::resolve(std::string_view relative) const {
    const std::pair<std::string_view, const std::string*> bases[] = {{kCache, &cache}, {kConfig, &config}, {kData, &data}};
    for (const auto& [prefix, base] : bases) {
        if (!relative.starts_with(prefix)) continue;
        if (relative.size() == prefix.size()) return *base;
        // The prefix must end at a component boundary: ".cache/pip" becomes "pip" inside the cache
        // folder, while ".cachedir" matches no base and is joined to home.
        if (relative[prefix.size()] == '/') return path::join(*base, relative.substr(prefix.size() + 1));
    }
    return path::join(home, relative);
}

std::vector<std::string> HomeFolders::own_folders() const {
    return {path::join(data, kOwnFolder), own_cache(), path::join(config, kOwnFolder)};
}

std::string HomeFolders::own_cache() const { return path::join(cache, kOwnFolder); }

}  // namespace kelvo
