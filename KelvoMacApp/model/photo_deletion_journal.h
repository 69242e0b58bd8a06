#pragma once
// The history of the photos a person moves to Recently Deleted: each deletion
// one batch of the app's history (source "photos"), put back through the
// photo library's own recover. The composition root gives the folder
// library's; tests give a fake. Called on the model's pool.

#include <expected>
#include <string>
#include <vector>

#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

class PhotoDeletionJournal {
public:
    virtual ~PhotoDeletionJournal() = default;
    // Journals the files of `ids`, just moved to Recently Deleted, as one
    // batch: its id, how many files and bytes it holds (nothing journalled
    // when none). Fails with the library's or the journal's text.
    virtual std::expected<client::TrashReport, std::string> record(const std::vector<std::string>& ids) = 0;
    // Brings back the photos of batch `batchId` still in Recently Deleted and
    // journals what came back, with a reason for each that did not.
    virtual std::expected<client::RestoreResult, std::string> putBack(const std::string& batchId) = 0;
};

}  // namespace kelvo::app
