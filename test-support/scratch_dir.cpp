/*
 * Creates uniquely named folders under the process's scratch root, reads and writes whole files,
 * and deletes trees. A ScratchDir hands its path to remove_tree when it is destroyed, so the root
 * must be set before one is made. Creating and opening report failure by throwing, while removal
 * ignores errors.
 */
#include "test-support/scratch_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace kelvo::testing {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::string tmpl = (scratch_root() / "dir-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so `tmpl` holds the real name afterwards.
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed under " + tmpl);
    path_ = tmpl;
}

ScratchDir::~ScratchDir() { remove_tree(path_); }

void write_file(const fs::path& path, std::string_view contents) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void remove_tree(const fs::path& path) {
    std::error_code ec;
    // Give back the permissions a test may have removed, then delete.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The iterator enters a folder only on the next increment, so permissions added now let it
        // in. Links are left out because the change would land on their target, which may be
        // outside the tree.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::remove_all(path, ec);
}

}  // namespace kelvo::testing
