#pragma once
// Reading an append-only JSON-lines file as far as it can be read.

#include <string>
#include <vector>

namespace kelvo {

// The lines of the file at `path` without their "\n", in file order, up to
// (not including) the first line that cannot be read: a read error ends the
// list before the line it cut, and so does a line that is not valid UTF-8. A
// last line without "\n" is included when the file ends there. A "\r" right
// before a "\n" is dropped. A file that cannot be opened, or is not a regular
// file, has no lines.
std::vector<std::string> readable_lines(const std::string& path);

}  // namespace kelvo
