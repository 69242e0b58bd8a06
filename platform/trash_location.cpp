#include "platform/trash_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/app_support.h"
#include "platform/path_text.h"

namespace kelvo::platform {

namespace {

// Creates `dir` with mode 0700 unless it exists as a real folder.
bool ensure_private_dir(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool ensure_trash_dirs(const std::string& trash) {
    return ensure_private_dir(trash) && ensure_private_dir(trash + "/files") && ensure_private_dir(trash + "/info");
}

// A Trash folder on a shared device: a real folder of this user that nobody
// else may read or change, made so when missing.
std::expected<void, TrashFailure> ensure_own_private_dir(const std::string& dir, uid_t uid) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return trash_failure(errno, "creating the Trash in " + dir);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return trash_failure(errno, "reading " + dir);
    if (!S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 077) != 0) {
        return trash_failure(0, "the Trash folder " + dir + " is not a private folder of this user, so nothing is moved into it");
    }
    return {};
}

bool is_sticky_real_dir(const std::string& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
}

// The mount point of the device that holds `path`: the highest ancestor of its
// parent folder that is still on the same device.
std::string top_dir(const std::string& path, dev_t dev) {
    std::string top = dir_name(path);
    while (top != "/") {
        const std::string up = dir_name(top);
        struct stat st {};
        if (::stat(up.c_str(), &st) != 0 || st.st_dev != dev) break;
        top = up;
    }
    return top;
}

std::string prefix_of(const std::string& top) { return top == "/" ? "" : top; }

// The home Trash's folder when an item on `dev` belongs there.
std::optional<std::string> home_trash_if_same_device(dev_t dev, std::string& data_out) {
    const auto data = application_support_dir();
    if (!data) return std::nullopt;
    // The home Trash lives on the device of the data folder's parent tree.
    std::string probe = *data;
    struct stat st {};
    while (::stat(probe.c_str(), &st) != 0 && probe != "/") probe = dir_name(probe);
    data_out = *data;
    if (st.st_dev != dev) return std::nullopt;
    return *data + "/Trash";
}

}  // namespace

std::expected<std::string, TrashFailure> device_trash_root(const std::string& top, uid_t uid) {
    const std::string prefix = prefix_of(top);
    const std::string id = std::to_string(uid);
    // An administrator's shared .Trash counts only as a real, sticky folder,
    // and this user's folder in it only as a private one.
    if (is_sticky_real_dir(prefix + "/.Trash")) {
        const std::string root = prefix + "/.Trash/" + id;
        if (ensure_own_private_dir(root, uid)) return root;
    }
    const std::string root = prefix + "/.Trash-" + id;
    if (auto own = ensure_own_private_dir(root, uid); !own) return std::unexpected(own.error());
    return root;
}

std::expected<TrashLocation, TrashFailure> trash_for(const std::string& path, dev_t dev) {
    std::string data;
    if (const auto home_trash = home_trash_if_same_device(dev, data)) {
        if (::mkdir(data.c_str(), 0700) != 0 && errno != EEXIST) return trash_failure(errno, "creating " + data);
        if (!ensure_trash_dirs(*home_trash)) return trash_failure(errno, "creating the Trash in " + *home_trash);
        return TrashLocation{*home_trash, {}};
    }
    if (data.empty()) return trash_failure(0, "neither XDG_DATA_HOME nor HOME is set, so there is no Trash");
    const std::string top = top_dir(path, dev);
    auto root = device_trash_root(top, ::getuid());
    if (!root) return std::unexpected(root.error());
    if (!ensure_trash_dirs(*root)) return trash_failure(errno, "creating the Trash in " + *root);
    return TrashLocation{*root, top};
}

std::vector<TrashLocation> trash_locations_for(const std::string& path, dev_t dev) {
    std::string data;
    if (const auto home_trash = home_trash_if_same_device(dev, data)) return {{*home_trash, {}}};
    if (data.empty()) return {};
    const std::string top = top_dir(path, dev);
    const std::string prefix = prefix_of(top);
    const std::string id = std::to_string(::getuid());
    return {{prefix + "/.Trash/" + id, top}, {prefix + "/.Trash-" + id, top}};
}

}  // namespace kelvo::platform
