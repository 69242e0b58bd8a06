#pragma once
// What the subcommands open: the folder photo library (with the standard
// prompter for deletions) and Kelvo's photo store.

#include <expected>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "KelvoKit/KelvoStore/library_store.h"
#include "platform/photos/folder_photo_platform.h"

namespace kelvo::photos_tool {

// The library at `given`, else at the usual location. Opening it first moves
// the photos that have spent 30 days in its Recently Deleted to the Trash,
// saying so on `err` (as it does when that fails: the command goes on).
std::expected<std::unique_ptr<platform::FolderPhotoPlatform>, std::string> open_library(
    const std::optional<std::string>& given, std::ostream& err);

// "photos.sqlite" in Kelvo's data folder, created when missing.
std::expected<std::shared_ptr<kit::LibraryStore>, std::string> open_store();

}  // namespace kelvo::photos_tool
