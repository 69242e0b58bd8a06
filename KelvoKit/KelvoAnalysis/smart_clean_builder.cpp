/*
 * Builds the whole report in one call. Undecided assets are picked out first, and the photos among
 * them that have prints go through the duplicate search. What that leaves over, apart from
 * screenshots, goes through the similar search. The screenshot, blurry, video and Live Photo lists
 * follow, and the byte totals come last because they read the finished lists. The set of grouped
 * ids ties the steps together: it keeps duplicates out of the similar search and grouped photos
 * out of the blurry list, so the order of the steps matters.
 */
#include "KelvoKit/KelvoAnalysis/smart_clean_builder.h"

#include <algorithm>
#include <optional>

#include "KelvoKit/KelvoAnalysis/best_shot_picker.h"
#include "KelvoKit/KelvoAnalysis/sharpness.h"

namespace kelvo::kit {

namespace {

// What one build looks up by id.
struct Lookup {
    // Points into the vector given to build, and the two references below refer to its other
    // arguments, so a Lookup must not outlive that call.
    std::unordered_map<std::string, const AssetRecord*> records;
    const std::unordered_map<std::string, ImageSignals>& signals;
    const std::unordered_set<std::string>& protectedIDs;

    const AssetRecord* record(const std::string& id) const {
        auto it = records.find(id);
        return it == records.end() ? nullptr : it->second;
    }
    const ImageSignals* signalsOf(const std::string& id) const {
        auto it = signals.find(id);
        return it == signals.end() ? nullptr : &it->second;
    }
    bool isProtected(const std::string& id) const { return protectedIDs.contains(id); }

    // Ids without a record add nothing.
    std::int64_t sum(const std::vector<std::string>& ids) const {
        std::int64_t total = 0;
        for (const auto& id : ids)
            if (const AssetRecord* r = record(id)) total += r->fileSize;
        return total;
    }
};

// Undated photos share one date, so they are 0 seconds apart in the duplicate search, and only
// pixel size, bytes and print can separate them.
Date dateOf(const AssetRecord& record) { return record.creationDate.value_or(kDistantPast); }

std::int64_t bytesOf(const std::vector<SmartGroup>& groups) {
    std::int64_t total = 0;
    for (const auto& group : groups) total += group.reclaimableBytes;
    return total;
}

}  // namespace

namespace analysis {

// The group step: the picker's choice among the members that have records,
// and the rest suggested unless protected or favourites. Nothing when no
// member has a record or nothing is left to suggest.
struct SmartGroupFactory {
    static std::optional<SmartGroup> make(const SimilarGroup& group, const Lookup& lookup) {
        std::vector<BestShotPicker::Candidate> candidates;
        for (const auto& id : group.members)
            if (const AssetRecord* r = lookup.record(id)) {
                const ImageSignals* s = lookup.signalsOf(id);
                candidates.push_back({*r, s ? std::optional<ImageSignals>(*s) : std::nullopt});
            }
        // The picker returns nothing for an empty list, which is how a group without any records
        // ends here.
        auto pick = BestShotPicker().pick(candidates);
        if (!pick) return std::nullopt;

        std::vector<std::string> suggested;
        std::int64_t bytes = 0;
        // Protected photos and favourites could be picked as best and stay listed as members; they
        // are just not suggested. If a is plain, b the chosen favourite and c protected, only a is
        // suggested and only its bytes are counted.
        for (const auto& id : group.members) {
            const AssetRecord* r = lookup.record(id);
            if (id == pick->bestID || !r || lookup.isProtected(id) || r->isFavorite) continue;
            suggested.push_back(id);
            bytes += r->fileSize;
        }
        if (suggested.empty()) return std::nullopt;

        std::string joined;
        for (std::size_t i = 0; i < group.members.size(); ++i) joined += (i ? "|" : "") + group.members[i];
        // This constructor is private and open to analysis::SmartGroupFactory as a friend, so the
        // factory must keep that name and namespace.
        return SmartGroup(std::move(joined), group.members, std::move(pick->bestID), std::move(pick->reason),
                          std::move(suggested), bytes);
    }
};

}  // namespace analysis

SmartCleanReport SmartCleanBuilder::build(const std::vector<AssetRecord>& records,
                                          const std::unordered_map<std::string, ImageSignals>& signals,
                                          const std::unordered_set<std::string>& protectedIDs,
                                          const std::unordered_map<std::string, DecisionRecord>& decisions) const {
    return build(records, signals, nullptr, protectedIDs, decisions);
}

SmartCleanReport SmartCleanBuilder::build(const std::vector<AssetRecord>& records,
                                          std::unordered_map<std::string, ImageSignals>&& signals,
                                          const std::unordered_set<std::string>& protectedIDs,
                                          const std::unordered_map<std::string, DecisionRecord>& decisions) const {
    // A named rvalue reference is an lvalue, so the first use binds as a const reference and moves
    // nothing. The pointer passed beside it names the same map and is what permits the move.
    return build(records, signals, &signals, protectedIDs, decisions);
}

SmartCleanReport SmartCleanBuilder::build(const std::vector<AssetRecord>& records,
                                          const std::unordered_map<std::string, ImageSignals>& signals,
                                          std::unordered_map<std::string, ImageSignals>* prints,
                                          const std::unordered_set<std::string>& protectedIDs,
                                          const std::unordered_map<std::string, DecisionRecord>& decisions) const {
    Lookup lookup{{}, signals, protectedIDs};
    lookup.records.reserve(records.size());
    // If an id did occur twice, emplace would keep its first record.
    for (const AssetRecord& r : records) lookup.records.emplace(r.id, &r);

    SmartCleanReport report;
    std::vector<const AssetRecord*> active;
    for (const AssetRecord& r : records) {
        // Counted before decisions are looked at, so photos already decided are part of both
        // totals.
        if (r.kind == MediaKind::photo) {
            ++report.totalPhotos;
            report.analyzedPhotos += signals.contains(r.id);
        }
        auto decision = decisions.find(r.id);
        // An unsure decision counts as no decision, so the asset still takes part.
        if (decision == decisions.end() || decision->second.decision == Decision::unsure) active.push_back(&r);
    }

    std::vector<SimilarityClusterer::DuplicateEntry> entries;
    for (const AssetRecord* r : active) {
        if (r->kind != MediaKind::photo) continue;
        const ImageSignals* s = lookup.signalsOf(r->id);
        // A photo without a print cannot be grouped but can still reach the lists below. This
        // check has to come before the print is moved out.
        if (!s || s->featurePrint.empty()) continue;
        // Nothing after this reads a print from the signals.
        std::vector<float> print = prints ? std::move(prints->at(r->id).featurePrint) : s->featurePrint;
        entries.push_back({{r->id, dateOf(*r), std::move(print)}, r->pixelWidth, r->pixelHeight, r->fileSize});
    }

    std::unordered_set<std::string> grouped;
    for (const SimilarGroup& group : clusterer.duplicatesAcrossLibrary(entries))
        if (auto smart = analysis::SmartGroupFactory::make(group, lookup)) {
            // The ids are copied before smart is moved from. A group for which make returns
            // nothing is not recorded, so its photos go on to the similar search.
            grouped.insert(smart->members.begin(), smart->members.end());
            report.duplicates.push_back(std::move(*smart));
        }

    std::vector<SimilarityClusterer::Item> items;
    // The duplicate search is finished with entries, so their items can be moved out. Screenshots
    // are dropped only at this point, which means they can still appear as duplicates.
    for (auto& entry : entries)
        if (!grouped.contains(entry.item.id) && !lookup.record(entry.item.id)->isScreenshot)
            items.push_back(std::move(entry.item));
    for (const SimilarGroup& group : clusterer.groups(std::move(items)))
        if (auto smart = analysis::SmartGroupFactory::make(group, lookup)) report.similar.push_back(std::move(*smart));
    std::stable_sort(report.similar.begin(), report.similar.end(),
                     [](const SmartGroup& a, const SmartGroup& b) { return a.reclaimableBytes > b.reclaimableBytes; });
    // Adds every member, the kept photo included, so that none of them is listed as blurry as
    // well.
    for (const SmartGroup& group : report.similar) grouped.insert(group.members.begin(), group.members.end());

    auto suggestable = [&](const AssetRecord& r) { return !lookup.isProtected(r.id) && !r.isFavorite; };
    std::vector<const AssetRecord*> screenshots;
    std::unordered_set<std::string> listedScreenshots;
    for (const AssetRecord* r : active) {
        if (r->kind != MediaKind::photo) continue;
        const ImageSignals* s = lookup.signalsOf(r->id);
        // Membership of a group is not checked, so a suggested duplicate can be listed here too,
        // and its bytes then count in both categories.
        if ((r->isScreenshot || (s && s->isUtility)) && suggestable(*r)) {
            screenshots.push_back(r);
            listedScreenshots.insert(r->id);
        }
    }
    std::stable_sort(screenshots.begin(), screenshots.end(),
                     [](const AssetRecord* a, const AssetRecord* b) { return dateOf(*a) < dateOf(*b); });
    for (const AssetRecord* r : screenshots) report.screenshots.push_back(r->id);

    std::vector<const AssetRecord*> videos;
    for (const AssetRecord* r : active) {
        if (r->kind == MediaKind::video) {
            // A video of exactly largeVideoBytes is large.
            if (r->fileSize >= largeVideoBytes && suggestable(*r)) videos.push_back(r);
            continue;
        }
        if (r->kind != MediaKind::photo) continue;
        const ImageSignals* s = lookup.signalsOf(r->id);
        // Sharpness is still valid after the prints were moved out, because only the featurePrint
        // member was taken. A value of 74.9 is listed and 75 is not.
        if (s && s->sharpness < Sharpness::blurryThreshold && suggestable(*r) && !listedScreenshots.contains(r->id) &&
            !grouped.contains(r->id))
            report.blurry.push_back(r->id);
        // Uses the protection check alone instead of suggestable, so favourites are listed. It is
        // also independent of the test above: a blurry Live Photo can be in both lists.
        if (r->isLivePhoto && !lookup.isProtected(r->id)) report.livePhotos.push_back(r->id);
    }
    std::stable_sort(videos.begin(), videos.end(),
                     [](const AssetRecord* a, const AssetRecord* b) { return a->fileSize > b->fileSize; });
    for (const AssetRecord* r : videos) report.largeVideos.push_back(r->id);

    // Groups already carry their bytes, while the plain lists are summed from the records.
    report.bytes[SmartCategory::similar] = bytesOf(report.similar);
    report.bytes[SmartCategory::duplicates] = bytesOf(report.duplicates);
    report.bytes[SmartCategory::screenshots] = lookup.sum(report.screenshots);
    report.bytes[SmartCategory::blurry] = lookup.sum(report.blurry);
    report.bytes[SmartCategory::largeVideos] = lookup.sum(report.largeVideos);
    // A flat estimate per photo, not a file size: with livePhotoSavingBytes at 2,000,000, 12 Live
    // Photos give 24,000,000.
    report.bytes[SmartCategory::livePhotos] =
        static_cast<std::int64_t>(report.livePhotos.size()) * livePhotoSavingBytes;
    return report;
}

}  // namespace kelvo::kit
