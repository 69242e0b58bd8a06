#pragma once
// Fixture trees for tests that walk folders: a declarative list of entries,
// built on disk by one call.
//
//   build_fixture_tree(dir.path(), {
//       folder("Apps/Tool.app"),
//       file("Apps/Tool.app/Contents/bin", 64 * 1024),
//       hard_link("b/second", "a/first"),
//       symbolic_link("a/to-first", "first"),
//       folder("locked", 0),          // unreadable, except to root
//   });

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::testing {

struct FixtureEntry {
    enum class Kind { Folder, File, SparseFile, HardLink, Symlink };
    Kind kind = Kind::Folder;
    // Relative to the fixture's root, "/"-separated, raw bytes (a name need not
    // be UTF-8). Missing parent folders are made as plain folders.
    std::string path;
    // File: this many bytes of data, so its allocation is the size rounded up to
    // the file system's blocks. SparseFile: only the length is set, so it
    // allocates (almost) nothing.
    std::uint64_t size = 0;
    // HardLink: the fixture path of the file to link to (made earlier in the
    // list). Symlink: the link's text, written as it is (it may dangle).
    std::string target;
    // Permissions set after every entry is made, deepest path first, so that
    // contents can be made before a folder is closed off.
    std::optional<mode_t> mode;
};

FixtureEntry folder(std::string path, std::optional<mode_t> mode = std::nullopt);
FixtureEntry file(std::string path, std::uint64_t size);
FixtureEntry sparse_file(std::string path, std::uint64_t size);
FixtureEntry hard_link(std::string path, std::string existing);
FixtureEntry symbolic_link(std::string path, std::string link_text);

// Makes every entry below `root` (which must exist) in list order. Throws
// std::runtime_error naming the entry when one cannot be made.
void build_fixture_tree(const std::filesystem::path& root, const std::vector<FixtureEntry>& entries);

// The shared awkward tree for walks and scans: nested folders, files of known
// sizes, a sparse file, an empty file and an empty folder, two hard links to one
// file in different folders, links to a file, to a folder and to nothing, an
// application package and a Photos library with contents, a folder and a file
// whose names are not UTF-8 (the folder holds a file), odd names (spaces, a
// leading dash, a newline, a name of only dots), and "closed", a folder with
// mode 0 holding a file, unreadable unless the process runs as root.
std::vector<FixtureEntry> awkward_fixture();

}  // namespace kelvo::testing
