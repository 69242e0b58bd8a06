/*
 * Collects the due records in one pass, sorts them by creation date and copies out their ids.
 */
#include "KelvoKit/KelvoCore/filing_rule.h"

#include <algorithm>

namespace kelvo::kit {

std::vector<std::string> FilingRule::itemsToFile(const std::vector<AssetRecord>& records,
                                                  const FilingSession& session,
                                                  const std::unordered_set<std::string>& alreadyInAlbum) {
    std::vector<const AssetRecord*> due;
    for (const AssetRecord& r : records) {
        // The date is tested first, so a record without one never reaches the dereference.
        if (r.creationDate && *r.creationDate >= session.since && !r.isScreenshot && !session.handled.contains(r.id) &&
            !alreadyInAlbum.contains(r.id)) {
            due.push_back(&r);
        }
    }
    // Every pointer in due passed the date test, so the comparison can dereference both dates.
    std::stable_sort(due.begin(), due.end(),
                     [](const AssetRecord* a, const AssetRecord* b) { return *a->creationDate < *b->creationDate; });
    std::vector<std::string> ids;
    ids.reserve(due.size());
    for (const AssetRecord* r : due) ids.push_back(r->id);
    return ids;
}

}  // namespace kelvo::kit
