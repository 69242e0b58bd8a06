#pragma once
// One top-level entry of an app folder's Contents/Info.plist (XML or binary),
// read with the kind of value it holds, so a caller can tell a missing entry
// from one of the wrong kind.

#include <string>
#include <string_view>

namespace kelvo::app {

struct InfoEntry {
    enum class Kind { missing, string, boolean, other };
    Kind kind = Kind::missing;
    std::string text;   // for a string
    bool flag = false;  // for a Boolean
};

// A missing or unreadable list, or one that is not a dictionary, reads as an
// empty dictionary: every entry is missing.
InfoEntry readInfoEntry(const std::string& appFolder, std::string_view key);

}  // namespace kelvo::app
