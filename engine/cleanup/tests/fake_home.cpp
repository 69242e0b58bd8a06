/*
 * Builds real files, folders and links under a scratch folder and dates them relative to now_.
 * Files get their time as soon as they are written, but folder times are only collected in
 * folder_ages_, because creating an entry changes the time of the folder around it. settle() then
 * applies them in one go. walked_bytes() works out independently what a scan should report for a
 * path.
 */
#include "engine/cleanup/tests/fake_home.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/base/path_components.h"

namespace kelvo::cleanup::testing {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kDefaultFolderAge = 1000 * kDay;

void set_mtime(const std::string& path, std::int64_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // AT_SYMLINK_NOFOLLOW dates a link itself, never its target.
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        throw std::runtime_error("cannot set the time of " + path);
    }
}

std::uint64_t own_allocated(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + p.string());
    // st_blocks counts 512-byte units, so this is the space allocated, not the file's length.
    return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

}  // namespace

// home_ is built from dir_, so dir_ has to stay declared before it in the class.
FakeHome::FakeHome(std::int64_t now) : now_(now), home_((dir_.path() / "home").string()) {
    fs::create_directories(home_);
}

std::string FakeHome::path(std::string_view relative) const { return path::join(home_, relative); }

void FakeHome::note_folders(const std::string& absolute) {
    for (auto at = path::parent(absolute); at && path::starts_with(*at, home_) && !path::equal(*at, home_);
         at = path::parent(*at)) {
        // try_emplace leaves an age already given through folder() untouched when something is
        // added inside that folder later.
        folder_ages_.try_emplace(*at, kDefaultFolderAge);
    }
}

void FakeHome::file(std::string_view relative, std::size_t bytes, std::int64_t age) {
    const std::string target = path(relative);
    kelvo::testing::write_file(target, std::string(bytes, 'x'));
    note_folders(target);
    set_mtime(target, now_ - age);
}

void FakeHome::folder(std::string_view relative, std::int64_t age) {
    const std::string target = path(relative);
    fs::create_directories(target);
    note_folders(target);
    folder_ages_[target] = age;
}

void FakeHome::symlink(std::string_view relative, const std::string& target) {
    const std::string link = path(relative);
    fs::create_directories(fs::path(link).parent_path());
    note_folders(link);
    fs::create_symlink(target, link);
}

void FakeHome::settle() {
    // Longer paths first: a folder is always set after everything inside it.
    std::vector<std::pair<std::string, std::int64_t>> folders(folder_ages_.begin(), folder_ages_.end());
    std::stable_sort(folders.begin(), folders.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [folder, age] : folders) set_mtime(folder, now_ - age);
}

std::uint64_t FakeHome::walked_bytes(std::string_view relative) const {
    const fs::path root = path(relative);
    std::uint64_t total = own_allocated(root);
    if (!fs::is_directory(fs::symlink_status(root))) return total;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // is_directory() follows links, so a link to a folder needs the second test to be counted.
        if (!entry.is_directory(ec) || entry.is_symlink()) total += own_allocated(entry.path());
    }
    return total;
}

}  // namespace kelvo::cleanup::testing
