#pragma once
// Scratch folders for tests: every test process runs inside its own temporary
// root (see scratch_main.cpp), and each ScratchDir is a fresh folder below it.

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvo::testing {

// The process-wide scratch root; HOME and the XDG folders point inside it.
const std::filesystem::path& scratch_root();

// A new empty folder under the scratch root, removed with everything in it
// when the object goes away.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

// Writes `contents` to `path`, creating missing parent folders.
void write_file(const std::filesystem::path& path, std::string_view contents);
std::string read_file(const std::filesystem::path& path);

// Removes a tree even where tests took away read or execute permission.
void remove_tree(const std::filesystem::path& path);

}  // namespace kelvo::testing
