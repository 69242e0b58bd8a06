/*
 * Moves an item into a freedesktop Trash by claiming a name, writing the record and then renaming
 * the item, in that order. The exclusively created record file is the claim on the name, and its
 * open descriptor carries over from the reservation to the write. A failed write or rename removes
 * the record again, which frees the name. Finding or removing a record later works from the text
 * of the trashed path alone.
 */
#include "platform/freedesktop_trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/path_text.h"
#include "platform/rename_no_replace.h"
#include "platform/trash_info.h"

namespace kelvo::platform {

namespace {

// Extensions longer than this are part of what may be cut.
constexpr std::size_t kLongestKeptExtension = 32;

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Reserves a free name by creating its .trashinfo exclusively; clashes get
// ".2", ".3" and so on. Returns the name and the open record.
std::expected<std::pair<std::string, int>, TrashFailure> reserve_name(const TrashLocation& trash, const std::string& name) {
    // The suffix ends at ".99999", 6 bytes, so a 239-byte name with it and the 10-byte
    // ".trashinfo" comes to exactly 255.
    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
        const std::string info = trash.root + "/info/" + candidate + std::string(kTrashInfoSuffix);
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return trash_failure(errno, "creating " + info);
        }
        struct stat st {};
        // lstat also finds a dangling link, which stat would report as a free name.
        if (::lstat((trash.root + "/files/" + candidate).c_str(), &st) == 0) {
            // A stray item without its record; leave it alone and pick another name.
            ::close(fd);
            ::unlink(info.c_str());
            continue;
        }
        return std::pair{candidate, fd};
    }
    return trash_failure(EEXIST, "finding a free name in the Trash");
}

// Goes on after short writes. On false, errno is still that of the failed write, which the caller
// reports.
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

std::string trash_name_for(std::string_view name) {
    if (name.size() <= kLongestTrashName) return std::string(name);
    std::string_view extension;
    const auto dot = name.find_last_of('.');
    // A leading dot, as in ".profile", starts no extension. The limit counts the dot, so up to 33
    // bytes pass.
    if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= kLongestKeptExtension + 1) {
        extension = name.substr(dot);
    }
    // A 300-byte name ending in ".jpeg" gives 239 - 5 = 234. If byte 234 continues a character,
    // the cut moves back to that character's first byte, which is left out too.
    std::size_t keep = kLongestTrashName - extension.size();
    while (keep > 0 && is_continuation_byte(name[keep])) --keep;
    return std::string(name.substr(0, keep)) + std::string(extension);
}

std::expected<std::string, TrashFailure> move_to_trash_at(int parent_fd, const std::string& name, const std::string& path) {
    struct stat st {};
    // The device of a link itself, not of its target, picks the Trash, since a rename cannot cross
    // file systems.
    if (::fstatat(parent_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return trash_failure(errno, "reading " + path);
    auto trash = trash_for(path, st.st_dev);
    if (!trash) return std::unexpected(trash.error());
    auto reserved = reserve_name(*trash, trash_name_for(base_name(path)));
    if (!reserved) return std::unexpected(reserved.error());
    const auto& [trash_name, fd] = *reserved;
    const std::string info = trash->root + "/info/" + trash_name + std::string(kTrashInfoSuffix);

    // A device's own Trash records paths relative to its top folder.
    std::string recorded = path;
    // With top "/media/usb", "/media/usb/a/b.jpg" is recorded as "a/b.jpg". The root is its own
    // slash, so there only one character goes.
    if (!trash->top.empty() && trash->top != "/") recorded = path.substr(trash->top.size() + 1);
    else if (trash->top == "/") recorded = path.substr(1);
    const bool written = write_all(fd, trash_info_text(recorded, std::time(nullptr)));
    // Saved here because close and unlink may overwrite errno.
    const int write_errno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(info.c_str());
        return trash_failure(write_errno, "writing " + info);
    }

    const std::string files = trash->root + "/files";
    if (const int err = rename_no_replace_at(parent_fd, name, AT_FDCWD, files + "/" + trash_name); err != 0) {
        ::unlink(info.c_str());
        return trash_failure(err, "moving " + path + " to the Trash");
    }
    return files + "/" + trash_name;
}

std::string trash_info_path(const std::string& trashed_path) {
    const std::string files = dir_name(trashed_path);
    // "/t/files/a.jpg" leads to "/t/info/a.jpg.trashinfo".
    if (base_name(files) != "files") return {};
    return dir_name(files) + "/info/" + base_name(trashed_path) + std::string(kTrashInfoSuffix);
}

void forget_trashed(const std::string& trashed_path) {
    const std::string info = trash_info_path(trashed_path);
    if (!info.empty()) ::unlink(info.c_str());
}

}  // namespace kelvo::platform
