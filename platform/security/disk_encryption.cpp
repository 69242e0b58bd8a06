#include "platform/security/disk_encryption.h"

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace kelvo::platform {

namespace {

std::string first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A device-mapper device is encrypted when it, or a device below it, is a
// dm-crypt target (its uuid begins "CRYPT-").
bool encrypted(const std::string& device_dir, int depth) {
    if (depth > 8) return false;
    if (first_line(device_dir + "/dm/uuid").starts_with("CRYPT-")) return true;
    DIR* dir = ::opendir((device_dir + "/slaves").c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (encrypted(device_dir + "/slaves/" + name, depth + 1)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::optional<bool> root_on_dm_crypt(const std::string& root) {
    std::ifstream in(root + "/proc/self/mountinfo");
    if (!in) return std::nullopt;
    std::string line, device;
    while (std::getline(in, line)) {
        // "id parent major:minor root mountpoint ..."
        std::istringstream fields(line);
        std::string id, parent, majmin, fsroot, mountpoint;
        if (!(fields >> id >> parent >> majmin >> fsroot >> mountpoint)) continue;
        if (mountpoint == "/") device = majmin;  // the last mount over "/" is the one seen
    }
    if (device.empty() || device.starts_with("0:")) return std::nullopt;
    return encrypted(root + "/sys/dev/block/" + device, 0);
}

}  // namespace kelvo::platform
