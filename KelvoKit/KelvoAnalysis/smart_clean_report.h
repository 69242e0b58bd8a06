#pragma once
// The smart clean report: six categories of photos and videos the person may
// want to remove, each with the bytes it would free, and how many photos the
// library holds and how many were analysed. A plain value the app keeps and
// edits.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "KelvoKit/KelvoAnalysis/smart_category.h"
#include "KelvoKit/KelvoAnalysis/smart_group.h"
#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit {

struct KELVOKIT_API SmartCleanReport {
    std::vector<SmartGroup> similar;        // most reclaimable bytes first
    std::vector<SmartGroup> duplicates;     // most members first
    std::vector<std::string> screenshots;   // oldest first
    std::vector<std::string> blurry;        // in the order of the builder's input
    std::vector<std::string> largeVideos;   // largest first
    // Turned into stills, never deleted whole: the list keeps favourites.
    std::vector<std::string> livePhotos;    // in the order of the builder's input
    std::map<SmartCategory, std::int64_t> bytes;  // after build, all six
    std::int64_t analyzedPhotos = 0;  // photos with signals
    std::int64_t totalPhotos = 0;     // videos not counted

    // Suggested photos for similar and duplicates (not groups); the list's
    // length for the other four.
    std::int64_t count(SmartCategory category) const;
    // Every entry of `bytes` added; overlapping categories count twice.
    std::int64_t totalReclaimable() const;

    friend bool operator==(const SmartCleanReport&, const SmartCleanReport&) = default;
};

}  // namespace kelvo::kit
