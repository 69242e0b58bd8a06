/*
 * Takes deleted photos, or one whole group, out of a finished smart clean report. Each edit works
 * on a copy and returns it, so the caller's report changes only once the result is assigned back.
 */
#include "KelvoMacApp/model/photos_report_edits.h"

#include <algorithm>

namespace kelvo::app {

namespace {
void dropIDs(std::vector<std::string>& ids, const std::unordered_set<std::string>& deleted) {
    std::erase_if(ids, [&](const std::string& id) { return deleted.contains(id); });
}
}  // namespace

std::vector<kit::SmartGroup> trimGroups(const std::vector<kit::SmartGroup>& groups,
                                        const std::unordered_set<std::string>& deleted) {
    std::vector<kit::SmartGroup> kept;
    for (kit::SmartGroup group : groups) {
        dropIDs(group.members, deleted);
        dropIDs(group.suggested, deleted);
        // Tested after both lists are trimmed: a group of 3 members whose one suggested photo was
        // deleted still has 2 members, yet it goes because nothing in it is left to suggest.
        if (group.members.size() >= 2 && !group.suggested.empty()) kept.push_back(std::move(group));
    }
    return kept;
}

kit::SmartCleanReport withoutPhotos(kit::SmartCleanReport report, const std::unordered_set<std::string>& deleted) {
    report.duplicates = trimGroups(report.duplicates, deleted);
    report.similar = trimGroups(report.similar, deleted);
    dropIDs(report.screenshots, deleted);
    dropIDs(report.blurry, deleted);
    dropIDs(report.largeVideos, deleted);
    dropIDs(report.livePhotos, deleted);
    return report;
}

kit::SmartCleanReport withoutGroup(kit::SmartCleanReport report, const std::string& groupID) {
    const auto same = [&](const kit::SmartGroup& group) { return group.id == groupID; };
    std::erase_if(report.duplicates, same);
    std::erase_if(report.similar, same);
    return report;
}

}  // namespace kelvo::app
