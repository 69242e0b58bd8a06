/*
 * Answers the report's two summary questions from its stored fields. Counts are taken from the
 * lists at each call and so follow later edits, while the total adds up the stored bytes, which
 * editing a list does not change.
 */
#include "KelvoKit/KelvoAnalysis/smart_clean_report.h"

namespace kelvo::kit {

namespace {

// Two groups suggesting 2 and 3 photos give 5.
std::int64_t suggestedCount(const std::vector<SmartGroup>& groups) {
    std::int64_t count = 0;
    for (const SmartGroup& group : groups) count += static_cast<std::int64_t>(group.suggested.size());
    return count;
}

}  // namespace

std::int64_t SmartCleanReport::count(SmartCategory category) const {
    switch (category) {
        case SmartCategory::similar: return suggestedCount(similar);
        case SmartCategory::duplicates: return suggestedCount(duplicates);
        case SmartCategory::screenshots: return static_cast<std::int64_t>(screenshots.size());
        case SmartCategory::blurry: return static_cast<std::int64_t>(blurry.size());
        case SmartCategory::largeVideos: return static_cast<std::int64_t>(largeVideos.size());
        case SmartCategory::livePhotos: return static_cast<std::int64_t>(livePhotos.size());
    }
    // Reached only by a value that is none of the named cases.
    return 0;
}

std::int64_t SmartCleanReport::totalReclaimable() const {
    std::int64_t total = 0;
    for (const auto& [category, value] : bytes) total += value;
    return total;
}

}  // namespace kelvo::kit
