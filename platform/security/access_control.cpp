/*
 * Reads the first line of two kernel status files under a caller-chosen root and merges them into
 * yes, no or unknown.
 */
#include "platform/security/access_control.h"

#include <fstream>

namespace kelvo::platform {

namespace {

std::optional<std::string> first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    return line;
}

}  // namespace

std::optional<bool> mandatory_access_control_on(const std::string& root) {
    std::optional<std::string> apparmor = first_line(root + "/sys/module/apparmor/parameters/enabled");
    std::optional<std::string> selinux = first_line(root + "/sys/fs/selinux/enforce");
    if (!apparmor && !selinux) return std::nullopt;
    // A missing file counts as not confining, so "N" from AppArmor with no SELinux file gives
    // false.
    return (apparmor && apparmor->starts_with("Y")) || (selinux && selinux->starts_with("1"));
}

}  // namespace kelvo::platform
