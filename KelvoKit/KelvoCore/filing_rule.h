#pragma once
// Which records are still to be filed into a session's album.

#include <string>
#include <unordered_set>
#include <vector>

#include "KelvoKit/KelvoCore/asset_record.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/filing_session.h"

namespace kelvo::kit {

struct KELVOKIT_API FilingRule {
    // The ids of the records created at or after `since`, not screenshots,
    // not handled and not already in the album; oldest first, ties in input
    // order. Records without a creation date are never filed.
    static std::vector<std::string> itemsToFile(const std::vector<AssetRecord>& records, const FilingSession& session,
                                                const std::unordered_set<std::string>& alreadyInAlbum);
};

}  // namespace kelvo::kit
