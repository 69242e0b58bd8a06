#include "KelvoMacCore/file_system.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/fs/file_io.h"
#include "engine/fs/folder_names.h"

namespace kelvo::maccore {

std::vector<std::string> listNames(const std::string& folder) {
    std::vector<std::string> names = folder_names(folder).value_or(std::vector<std::string>{});
    std::sort(names.begin(), names.end());
    return names;
}

bool somethingExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<Date> modificationDate(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    const auto sinceEpoch = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    return Date(std::chrono::duration_cast<Date::duration>(sinceEpoch));
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
    // Only a regular file, opened without blocking: a FIFO or device named
    // like a property list must not stall the listing.
    auto contents = read_whole_file(path, maxBytes);
    if (!contents) return std::nullopt;
    return std::move(*contents);
}

}  // namespace kelvo::maccore
