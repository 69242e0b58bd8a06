/*
 * Searches the configuration files of three display managers under a given root. Each has its own
 * reader, and the first to give a non-empty name decides, GDM before LightDM before SDDM. Only
 * files are consulted, not which manager is running.
 */
#include "platform/security/autologin.h"

#include <algorithm>
#include <vector>

#include "platform/security/ini_file.h"

namespace kelvo::platform {

namespace {

bool truthy(std::string value) {
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
    // which would be undefined.
    std::ranges::transform(value, value.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value == "true" || value == "1" || value == "yes";
}

std::vector<std::string> with_fragments(const std::string& main_file, const std::string& fragments) {
    std::vector<std::string> files{main_file};
    for (const std::string& name : names_with_suffix(fragments, ".conf")) files.push_back(fragments + "/" + name);
    return files;
}

std::optional<std::string> gdm(const std::string& root) {
    for (const char* file : {"/etc/gdm3/daemon.conf", "/etc/gdm3/custom.conf", "/etc/gdm/custom.conf"}) {
        auto values = read_ini_file(root + file);
        if (!values) continue;
        auto enabled = last_ini_value(*values, "daemon", "AutomaticLoginEnable");
        auto user = last_ini_value(*values, "daemon", "AutomaticLogin");
        // A name alone is not enough: with AutomaticLogin=ann but AutomaticLoginEnable=false, the
        // search goes on to the next path.
        if (enabled && truthy(*enabled) && user && !user->empty()) return user;
    }
    return std::nullopt;
}

std::optional<std::string> lightdm(const std::string& root) {
    std::optional<std::string> user;
    std::vector<std::string> files = with_fragments(root + "/etc/lightdm/lightdm.conf", root + "/etc/lightdm/lightdm.conf.d");
    for (const std::string& file : files) {
        auto values = read_ini_file(file);
        if (!values) continue;
        // When one file sets the user under both section names, the value under "Seat:*" wins.
        for (const char* section : {"SeatDefaults", "Seat:*"})
            if (auto v = last_ini_value(*values, section, "autologin-user")) user = v;
    }
    if (user && user->empty()) return std::nullopt;
    return user;
}

std::optional<std::string> sddm(const std::string& root) {
    std::optional<std::string> user;
    for (const std::string& file : with_fragments(root + "/etc/sddm.conf", root + "/etc/sddm.conf.d")) {
        auto values = read_ini_file(file);
        if (!values) continue;
        if (auto v = last_ini_value(*values, "Autologin", "User")) user = v;
    }
    // Checked only after the loop, so an empty User in a later file cancels a name from an earlier
    // one.
    if (user && user->empty()) return std::nullopt;
    return user;
}

}  // namespace

std::optional<std::string> autologin_user(const std::string& root) {
    if (auto user = gdm(root)) return user;
    if (auto user = lightdm(root)) return user;
    return sddm(root);
}

}  // namespace kelvo::platform
