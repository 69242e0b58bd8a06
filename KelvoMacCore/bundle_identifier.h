#pragma once
// A bundle identifier is read from the app's own files, so it may be anything.
// Paths built from it must name one entry inside the folder they are built
// for: an empty identifier, ".", or one holding "/" or ".." would make a
// whole Library folder, or a place outside it, count as one app's files.

#include <string_view>

namespace kelvo::maccore {

// True when `identifier` can be joined onto a folder path safely: not empty,
// not ".", and without "/", ".." or a NUL character.
bool isUsableInPaths(std::string_view identifier);

}  // namespace kelvo::maccore
