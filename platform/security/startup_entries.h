#pragma once
// What starts on its own on a Linux desktop, read from the files that set it
// up: systemd units and XDG autostart entries.

#include <optional>
#include <string>
#include <vector>

namespace kelvo::platform {

struct StartupEntry {
    std::string file;                 // full path of the unit or desktop entry
    bool empty = false;               // the file sets nothing at all
    std::optional<std::string> name;  // Name=
    // The ExecStart= (last one) or Exec= words; a bare first word is looked
    // up on PATH, desktop field codes (%f, %U, ...) are dropped.
    std::vector<std::string> command;
    bool keepAlive = false;   // Restart= other than "no"
    bool runsAtLoad = false;  // unit: enabled (linked from a .wants folder); entry: not Hidden=true
    // The file was too large to read whole (read_ini_file_start): the rest
    // of this entry is what its start sets.
    bool cut = false;
    // A regular file that could not be read: nothing else is known.
    bool unreadable = false;
};

// A unit or entry of any size is read as its loader would (read_ini_file_start);
// one that is not a regular file is passed over.

// The person's own: $XDG_CONFIG_HOME/systemd/user/*.service, then
// $XDG_CONFIG_HOME/autostart/*.desktop.
std::vector<StartupEntry> user_startup_entries(const std::string& config_home);
// Every user's: `root`/etc/xdg/autostart/*.desktop.
std::vector<StartupEntry> all_users_startup_entries(const std::string& root);
// The system's: regular `root`/etc/systemd/system/*.service files (the links
// there only enable units that packages installed).
std::vector<StartupEntry> system_startup_entries(const std::string& root);

// The words of a command line, with double and single quotes and backslash
// escapes as systemd and desktop entries write them.
std::vector<std::string> command_words(std::string_view text);

}  // namespace kelvo::platform
