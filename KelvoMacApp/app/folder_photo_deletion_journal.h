#pragma once
// The photo deletion history of the folder photo library: the files of a
// deletion journalled in the history journal of Kelvo's data folder (the one
// the engine and `kelvo history` read), put back through the library.

#include <string>

#include "KelvoMacApp/model/photo_deletion_journal.h"
#include "platform/photos/folder_photo_platform.h"

namespace kelvo::app {

class FolderPhotoDeletionJournal final : public PhotoDeletionJournal {
public:
    // `library` outlives this; `journalPath` is the history journal's file.
    FolderPhotoDeletionJournal(platform::FolderPhotoPlatform& library, std::string journalPath)
        : library_(library), journalPath_(std::move(journalPath)) {}

    std::expected<client::TrashReport, std::string> record(const std::vector<std::string>& ids) override;
    std::expected<client::RestoreResult, std::string> putBack(const std::string& batchId) override;

private:
    platform::FolderPhotoPlatform& library_;
    std::string journalPath_;
};

}  // namespace kelvo::app
