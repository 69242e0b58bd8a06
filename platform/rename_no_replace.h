#pragma once
// A rename that never replaces what stands at the destination.

#include <string>

namespace kelvo::platform {

// Renames `from` to `to` in one call; 0 on success, else the errno: EEXIST
// when anything (a dangling symbolic link included) is at `to`. On a file
// system without no-replace renames, an existence check comes first.
int rename_no_replace(const std::string& from, const std::string& to);

// The same, each side relative to a folder descriptor (AT_FDCWD for the
// current folder), so a link swapped into either path cannot redirect it.
int rename_no_replace_at(int from_dir, const std::string& from, int to_dir, const std::string& to);

}  // namespace kelvo::platform
