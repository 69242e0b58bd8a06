#pragma once
// The person's Trash as file managers on this system see it: the
// freedesktop.org Trash. Items on the home folder's device go to
// $XDG_DATA_HOME/Trash; items on another device go to that device's
// $topdir/.Trash/$uid (when an administrator made .Trash) or $topdir/.Trash-$uid.
// Each item gets files/NAME and info/NAME.trashinfo with its original path
// and deletion date, so other tools (trash-list, file managers) list it.

#include <expected>
#include <string>

namespace kelvo::platform {

struct TrashFailure {
    int os_error = 0;     // errno of the failing call; 0 when none
    std::string message;  // a description when os_error is 0, else the step that failed
};

// Moves `path` (a file, folder or link; never followed) into the Trash in one
// rename, never replacing anything. Returns its path inside the Trash.
std::expected<std::string, TrashFailure> move_to_trash(const std::string& path);

// Once an item has been moved back out of the Trash, removes its .trashinfo
// record so the Trash no longer lists it. Does nothing for a path that is not
// an item of a freedesktop Trash.
void forget_trashed(const std::string& trashed_path);

}  // namespace kelvo::platform
