#pragma once
// Which freedesktop.org Trash folder takes an item, and whether a device's own
// Trash folder may be trusted with it.

#include <sys/types.h>

#include <expected>
#include <string>
#include <vector>

namespace kelvo::platform {

struct TrashFailure {
    int os_error = 0;     // errno of the failing call; 0 when none
    std::string message;  // a description when os_error is 0, else the step that failed
};

inline std::unexpected<TrashFailure> trash_failure(int err, std::string step) {
    return std::unexpected(TrashFailure{err, std::move(step)});
}

struct TrashLocation {
    std::string root;  // holds files/ and info/
    std::string top;   // for a device's own Trash: its top folder; empty for the home Trash
};

// The Trash for an item at `path` on device `dev`, with files/ and info/
// made when missing: the home Trash on the data folder's device, else the
// device's $topdir/.Trash/$uid (under a sticky, non-link .Trash) or
// $topdir/.Trash-$uid. A device folder that exists is used only as a real
// folder owned by this user without group or other access; otherwise the
// item is refused with a message saying so.
std::expected<TrashLocation, TrashFailure> trash_for(const std::string& path, dev_t dev);

// The same choice among folders that already exist, making and checking
// nothing: where an item from `path` on `dev` would have gone.
std::vector<TrashLocation> trash_locations_for(const std::string& path, dev_t dev);

// For a device's Trash under `top`: the folder to use, or why none may be.
std::expected<std::string, TrashFailure> device_trash_root(const std::string& top, uid_t uid);

}  // namespace kelvo::platform
