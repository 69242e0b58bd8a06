#pragma once
// The photos a person moves to Recently Deleted, in the same history as every
// other move: one batch per deletion (source "photos"), each file from where
// it lay in the library to where it lies in Recently Deleted. Its put-back is
// the library's own recover, never a move behind the library's back, and
// what came back is journalled as any put-back is.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoKit/KelvoPhotos/photo_deletion_source.h"
#include "engine/journal/journal.h"
#include "platform/photos/folder_photo_platform.h"

namespace kelvo::kit {

inline constexpr std::string_view kNotInRecentlyDeletedText = "It's no longer in Recently Deleted";

// Journals the files of the deleted assets among `ids` as one batch at `now`
// and returns the event written; writes nothing (and returns an event
// without items) when none of them has a file in Recently Deleted. Fails
// with the library's error or the journal's.
std::expected<TrashedEvent, std::string> journalPhotoDeletion(platform::FolderPhotoPlatform& library, Journal& journal,
                                                              const std::vector<std::string>& ids, std::int64_t now);

// Brings back, through the library, the photos of batch `batchId` whose files
// are still in Recently Deleted, and journals the put-back at `now`: an item
// whose file is back at its place is restored, the others failed with
// kNotInRecentlyDeletedText. Fails with "no such batch", "not a batch of
// photos", the library's error or the journal's.
std::expected<RestoreOutcome, std::string> putBackPhotoDeletion(platform::FolderPhotoPlatform& library, Journal& journal,
                                                                std::string_view batchId, std::int64_t now);

}  // namespace kelvo::kit
