/*
 * Opens the folder photo library and the photo store for the subcommands, giving failures back as
 * text that a command can pass to fail(). Both resolve a path first, which can fail when HOME is
 * not set, and then prefix later errors with that path. Opening the library also runs the purge of
 * Recently Deleted, so even a command that only reads can change the library.
 */
#include "KelvoKit/tools/kelvo_photos/library_access.h"

#include <filesystem>
#include <ostream>

#include "KelvoKit/KelvoPhotos/recently_deleted_purge.h"
#include "platform/photos/photos_library_location.h"
#include "platform/photos/standard_prompter.h"

namespace kelvo::photos_tool {

std::expected<std::unique_ptr<platform::FolderPhotoPlatform>, std::string> open_library(
    const std::optional<std::string>& given, std::ostream& err) {
    const auto location = platform::photos_library_location(given);
    if (!location) return std::unexpected("no photo library: give --library or set HOME");
    auto opened = platform::FolderPhotoPlatform::open(*location, platform::standard_prompter());
    if (!opened) return std::unexpected(*location + ": " + opened.error().message);
    // The purge reports only to err and never decides the result: the library is returned whether
    // it worked or not. Standard output stays free for the command's JSON.
    const auto purged = kit::purgeRecentlyDeleted(**opened);
    if (!purged) {
        err << "kelvo-photos: Recently Deleted was not emptied into the Trash: " << purged.error() << "\n";
    } else {
        if (!purged->purged.empty())
            err << "kelvo-photos: moved " << purged->purged.size()
                << (purged->purged.size() == 1 ? " photo" : " photos")
                << " that spent 30 days in Recently Deleted to the Trash\n";
        for (const auto& stayed : purged->stayed)
            err << "kelvo-photos: " << stayed.path << " stays in Recently Deleted: " << stayed.reason << "\n";
    }
    return std::move(*opened);
}

std::expected<std::shared_ptr<kit::LibraryStore>, std::string> open_store() {
    const auto path = kit::LibraryStore::kelvoStorePath();
    if (!path) return std::unexpected("no data folder: HOME is not set");
    std::error_code ec;
    // create_directories returns false when the folder already exists, so ec is tested instead of
    // the result.
    std::filesystem::create_directories(path->parent_path(), ec);
    if (ec) return std::unexpected(path->parent_path().string() + ": " + ec.message());
    auto store = kit::LibraryStore::open(path->string(), kit::Calendar::current());
    if (!store) return std::unexpected(path->string() + ": " + store.error().description());
    return std::move(*store);
}

}  // namespace kelvo::photos_tool
