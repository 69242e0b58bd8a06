#pragma once
// The photo library's own emptying of Recently Deleted. Photos that have spent
// 30 days there leave the library for the person's Trash, moved by the same
// Trash mover and journalled in the same history as every other move (one
// batch from "the photo library"): nothing is removed outright, and the person
// frees their space by emptying the Trash. Programs run it when they open the
// library.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "engine/journal/journal.h"
#include "engine/trash/trasher.h"
#include "platform/photos/folder_photo_platform.h"

namespace kelvo::kit {

// The history's source of the purge's batches.
inline constexpr const char* kRecentlyDeletedPurgeSource = "the photo library";

struct RecentlyDeletedPurge {
    std::vector<std::string> purged;  // assets gone from the library
    std::vector<MovedItem> moved;     // their files, now in the Trash
    std::vector<SkippedItem> stayed;  // files that could not go, with why; their photo stays in Recently Deleted
};

// Purges from `library` the photos deleted at least 30 days before `now`
// (seconds since 1970), moving their files with `trasher` and journalling
// what moved in `journal` (no batch when nothing moved). Does nothing when
// none is due. Fails with the library's error or the journal's; what moved before a
// failure is still journalled.
std::expected<RecentlyDeletedPurge, std::string> purgeRecentlyDeleted(platform::FolderPhotoPlatform& library,
                                                                      trash::Trasher& trasher, Journal& journal,
                                                                      std::int64_t now);

// The same for a program's composition root: the system Trash and the
// journal in Kelvo's data folder, at the system's time.
std::expected<RecentlyDeletedPurge, std::string> purgeRecentlyDeleted(platform::FolderPhotoPlatform& library);

}  // namespace kelvo::kit
