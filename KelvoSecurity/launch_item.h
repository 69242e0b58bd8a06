#pragma once
// One thing that starts on its own: a launch agent or daemon property list,
// or on Linux a systemd unit or an autostart entry.

#include <optional>
#include <string>

namespace kelvo::security {

struct LaunchItem {
    std::string plist;  // full path of the file that sets it up
    bool empty = false;
    std::string label;
    std::optional<std::string> program;  // taken whole, spaces included
    bool runsAtLoad = false;
    bool keepAlive = false;
    std::string scope;  // "You", "All users" or "System"
    bool cut = false;         // too large to read whole: the rest is what its start sets
    bool unreadable = false;  // the file could not be read: nothing else is known

    bool operator==(const LaunchItem&) const = default;
};

}  // namespace kelvo::security
