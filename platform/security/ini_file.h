#pragma once
// The "key=value" files under [Section] headers that systemd units, desktop
// entries and display-manager settings use. Lines starting with "#" or ";"
// are comments; keys may repeat, and every occurrence is kept in order.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::platform {

struct IniValue {
    std::string section;  // without brackets
    std::string key;
    std::string value;  // spaces around it trimmed
};

// Far beyond any real unit or desktop entry; a larger file is passed over.
inline constexpr std::size_t kMaxIniFileBytes = 1024 * 1024;

// None when the file cannot be read, is not a regular file (links are
// followed; a FIFO or device under the name is never waited on) or is larger
// than kMaxIniFileBytes.
std::optional<std::vector<IniValue>> read_ini_file(const std::string& path);

// What a loader would read from a file that may be of any size: every
// "key=value" line, wherever it stands, however much comment surrounds it.
struct IniStart {
    std::vector<IniValue> values;
    // The file went on past what is kept (kMaxIniFileBytes of values) or
    // read (kMaxIniReadBytes): `values` are those of its start.
    bool cut = false;
};

// Read at most this much of a file for read_ini_file_start.
inline constexpr std::size_t kMaxIniReadBytes = 64 * 1024 * 1024;

// The file read a block at a time, comments and lines longer than
// kMaxIniFileBytes passed over without being kept. None when it cannot be
// opened or read, or is not a regular file (links are followed; a FIFO or
// device under the name is never waited on).
std::optional<IniStart> read_ini_file_start(const std::string& path);

// The last value of `key` in `section` (case-sensitive names), if any.
std::optional<std::string> last_ini_value(const std::vector<IniValue>& values, std::string_view section,
                                          std::string_view key);

// The names in `folder` ending with `suffix`, byte order; empty when unreadable.
std::vector<std::string> names_with_suffix(const std::string& folder, std::string_view suffix);

}  // namespace kelvo::platform
