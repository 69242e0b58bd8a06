/*
 * Lists a folder through a directory stream whose owner closes it on every way out.
 */
#include "engine/fs/folder_names.h"

#include <dirent.h>

#include <cerrno>
#include <memory>
#include <string_view>

namespace kelvo {

namespace {
struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
}  // namespace

IoResult<std::vector<std::string>> folder_names(const std::string& folder) {
    const std::unique_ptr<DIR, FolderCloser> listing(::opendir(folder.c_str()));
    if (!listing) return std::unexpected(IoError::from_errno(errno, folder));
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, so either ends the list. Names are
    // copied because the next call may overwrite the entry.
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

}  // namespace kelvo
