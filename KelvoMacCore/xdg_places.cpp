/*
 * Works out the base folders by filling in defaults below the home folder, then replacing each one
 * for which the environment gives a usable value. xdgFolders pairs the three home folders of the
 * result with their leftover kinds.
 */
#include "KelvoMacCore/xdg_places.h"

#include <cstdlib>

namespace kelvo::app_leftovers {

namespace {

// An absolute value of the variable; relative ones are invalid by the XDG rules.
std::string absoluteOr(const char* variable, std::string fallback) {
    const char* value = std::getenv(variable);
    // An empty value fails the second test too, since its first character is the terminator.
    if (value == nullptr || value[0] != '/') return fallback;
    return value;
}

std::vector<std::string> absoluteParts(std::string_view list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The last part ends at list.size(), and start then goes one past it. For "/a:b:/c" (7 bytes)
    // the parts kept are "/a" and "/c", "b" is dropped, and start ends at 8.
    while (start <= list.size()) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        const std::string_view part = list.substr(start, colon - start);
        if (part.starts_with('/')) parts.emplace_back(part);
        start = colon + 1;
    }
    return parts;
}

}  // namespace

XdgPlaces XdgPlaces::under(std::string_view home) {
    const std::string base(home);
    return {base + "/.local/share", base + "/.config", base + "/.cache", {"/usr/local/share", "/usr/share"}};
}

XdgPlaces XdgPlaces::fromEnvironment(std::string_view home) {
    XdgPlaces places = under(home);
    places.dataHome = absoluteOr("XDG_DATA_HOME", std::move(places.dataHome));
    places.configHome = absoluteOr("XDG_CONFIG_HOME", std::move(places.configHome));
    places.cacheHome = absoluteOr("XDG_CACHE_HOME", std::move(places.cacheHome));
    if (const char* dirs = std::getenv("XDG_DATA_DIRS")) {
        // A list without an absolute part leaves the default folders in place.
        if (std::vector<std::string> parts = absoluteParts(dirs); !parts.empty()) places.dataDirs = std::move(parts);
    }
    return places;
}

std::array<std::pair<std::string, LeftoverKind>, 3> xdgFolders(const XdgPlaces& places) {
    return {{{places.dataHome, LeftoverKind::support},
             {places.configHome, LeftoverKind::preferences},
             {places.cacheHome, LeftoverKind::caches}}};
}

}  // namespace kelvo::app_leftovers
