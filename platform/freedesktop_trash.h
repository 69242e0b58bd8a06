#pragma once
// The person's Trash as file managers on this system see it: the
// freedesktop.org Trash (see trash_location.h for which folder takes an item).
// Each item gets files/NAME and info/NAME.trashinfo with its original path
// and deletion date, so other tools (trash-list, file managers) list it.

#include <expected>
#include <string>
#include <string_view>

#include "platform/trash_location.h"

namespace kelvo::platform {

// The longest name an item gets inside the Trash, so that its record's name
// (NAME.trashinfo) and a ".N" for a clash still fit a file name.
inline constexpr std::size_t kLongestTrashName = 255 - 10 - 6;

// `name` as it is kept in the Trash: unchanged when it fits, else its stem
// cut (never inside a UTF-8 character) and its extension kept, to at most
// kLongestTrashName bytes. The record keeps the original path in full.
std::string trash_name_for(std::string_view name);

// Moves the entry `name` of the folder open as `parent_fd` (a file, folder or
// link; never followed) into the Trash in one rename, never replacing
// anything. `path` is where it is, as recorded for putting it back. Returns
// its path inside the Trash.
std::expected<std::string, TrashFailure> move_to_trash_at(int parent_fd, const std::string& name, const std::string& path);

// The record of an item of a freedesktop Trash: info/NAME.trashinfo beside its
// files/ folder; empty for a path that is not such an item.
std::string trash_info_path(const std::string& trashed_path);

// Once an item has been moved back out of the Trash, removes its .trashinfo
// record so the Trash no longer lists it. Does nothing for a path that is not
// an item of a freedesktop Trash.
void forget_trashed(const std::string& trashed_path);

}  // namespace kelvo::platform
