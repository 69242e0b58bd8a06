#pragma once
// SmartCleanBuilder: the smart clean report in one pass from the indexed
// assets, their signals, the ids of photos kept in the person's own albums
// (protected: never suggested) and the person's decisions (assets decided
// keep or delete take no part). Duplicate and similar groups come from the
// clusterer, each group's photo to keep from BestShotPicker. Synchronous,
// never fails, free of shared state.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KelvoKit/KelvoAnalysis/similarity_clusterer.h"
#include "KelvoKit/KelvoAnalysis/smart_clean_report.h"
#include "KelvoKit/KelvoCore/asset_record.h"
#include "KelvoKit/KelvoCore/decision_record.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/image_signals.h"

namespace kelvo::kit {

struct KELVOKIT_API SmartCleanBuilder {
    SimilarityClusterer clusterer;
    std::int64_t largeVideoBytes;       // a video of at least this many bytes is large
    std::int64_t livePhotoSavingBytes;  // freed per Live Photo turned into a still

    // `records`: every asset of the last index, ids unique.
    SmartCleanReport build(const std::vector<AssetRecord>& records,
                           const std::unordered_map<std::string, ImageSignals>& signals,
                           const std::unordered_set<std::string>& protectedIDs,
                           const std::unordered_map<std::string, DecisionRecord>& decisions) const;
    // The same report from signals the caller gives up: their feature prints
    // move into the grouping instead of being copied, so a library's prints
    // are held once, not twice, while it is grouped.
    SmartCleanReport build(const std::vector<AssetRecord>& records,
                           std::unordered_map<std::string, ImageSignals>&& signals,
                           const std::unordered_set<std::string>& protectedIDs,
                           const std::unordered_map<std::string, DecisionRecord>& decisions) const;

private:
    // `prints`: none to copy each print, else the map `signals` is, to move them out of.
    SmartCleanReport build(const std::vector<AssetRecord>& records,
                           const std::unordered_map<std::string, ImageSignals>& signals,
                           std::unordered_map<std::string, ImageSignals>* prints,
                           const std::unordered_set<std::string>& protectedIDs,
                           const std::unordered_map<std::string, DecisionRecord>& decisions) const;
};

}  // namespace kelvo::kit
