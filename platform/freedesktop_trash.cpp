#include "platform/freedesktop_trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/app_support.h"
#include "platform/rename_no_replace.h"

namespace kelvo::platform {

namespace {

std::unexpected<TrashFailure> fail(int err, std::string step) { return std::unexpected(TrashFailure{err, std::move(step)}); }

std::string dir_name(const std::string& p) {
    const auto slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

std::string base_name(const std::string& p) {
    const auto slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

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

struct TrashDir {
    std::string root;      // holds files/ and info/
    std::string top;       // for a device's own Trash: its top folder; empty for the home Trash
};

std::expected<TrashDir, TrashFailure> trash_for(const std::string& path, dev_t dev) {
    const auto data = application_support_dir();
    if (!data) return fail(0, "neither XDG_DATA_HOME nor HOME is set, so there is no Trash");
    // The home Trash lives on the device of the data folder's parent tree.
    std::string probe = *data;
    struct stat st {};
    while (::stat(probe.c_str(), &st) != 0 && probe != "/") probe = dir_name(probe);
    if (st.st_dev == dev) {
        if (::mkdir(data->c_str(), 0700) != 0 && errno != EEXIST) return fail(errno, "creating " + *data);
        const std::string root = *data + "/Trash";
        if (!ensure_trash_dirs(root)) return fail(errno, "creating the Trash in " + root);
        return TrashDir{root, {}};
    }
    const std::string top = top_dir(path, dev);
    const std::string uid = std::to_string(::getuid());
    const std::string prefix = top == "/" ? "" : top;
    // An administrator's shared .Trash counts only as a real, sticky folder.
    struct stat shared {};
    if (::lstat((prefix + "/.Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX)) {
        const std::string root = prefix + "/.Trash/" + uid;
        if (ensure_trash_dirs(root)) return TrashDir{root, top};
    }
    const std::string root = prefix + "/.Trash-" + uid;
    if (!ensure_trash_dirs(root)) return fail(errno, "creating the Trash in " + root);
    return TrashDir{root, top};
}

std::string percent_encode(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string deletion_date() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Reserves a free name by creating its .trashinfo exclusively; clashes get
// ".2", ".3" and so on. Returns the name and the open record.
std::expected<std::pair<std::string, int>, TrashFailure> reserve_name(const TrashDir& trash, const std::string& name) {
    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
        const std::string info = trash.root + "/info/" + candidate + ".trashinfo";
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return fail(errno, "creating " + info);
        }
        struct stat st {};
        if (::lstat((trash.root + "/files/" + candidate).c_str(), &st) == 0) {
            // A stray item without its record; leave it alone and pick another name.
            ::close(fd);
            ::unlink(info.c_str());
            continue;
        }
        return std::pair{candidate, fd};
    }
    return fail(EEXIST, "finding a free name in the Trash");
}

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::expected<std::string, TrashFailure> move_to_trash(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return fail(errno, "reading " + path);
    auto trash = trash_for(path, st.st_dev);
    if (!trash) return std::unexpected(trash.error());
    auto reserved = reserve_name(*trash, base_name(path));
    if (!reserved) return std::unexpected(reserved.error());
    const auto& [name, fd] = *reserved;
    const std::string info = trash->root + "/info/" + name + ".trashinfo";

    // A device's own Trash records paths relative to its top folder.
    std::string recorded = path;
    if (!trash->top.empty() && trash->top != "/") recorded = path.substr(trash->top.size() + 1);
    else if (trash->top == "/") recorded = path.substr(1);
    const std::string record = "[Trash Info]\nPath=" + percent_encode(recorded) + "\nDeletionDate=" + deletion_date() + "\n";
    const bool written = write_all(fd, record);
    const int write_errno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(info.c_str());
        return fail(write_errno, "writing " + info);
    }

    const std::string target = trash->root + "/files/" + name;
    if (const int err = rename_no_replace(path, target); err != 0) {
        ::unlink(info.c_str());
        return fail(err, "moving " + path + " to the Trash");
    }
    return target;
}

void forget_trashed(const std::string& trashed_path) {
    const std::string files = dir_name(trashed_path);
    if (base_name(files) != "files") return;
    const std::string info = dir_name(files) + "/info/" + base_name(trashed_path) + ".trashinfo";
    ::unlink(info.c_str());
}

}  // namespace kelvo::platform
