/*
 * Finds photos that belong together by comparing the distance between their prints. The burst
 * search sorts its items by date, grows one run at a time and passes it to close when the next
 * photo does not join. The copy search first splits the entries by pixel size, then lets
 * clusterBucket pick anchors and sameShot judge each pair. Runs and buckets hold pointers into the
 * vectors being searched, so those vectors must not be reordered or resized while a search is
 * under way.
 */
#include "KelvoKit/KelvoAnalysis/similarity_clusterer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "KelvoKit/KelvoAnalysis/vector_math.h"

namespace kelvo::kit {

namespace {

using Item = SimilarityClusterer::Item;
using DuplicateEntry = SimilarityClusterer::DuplicateEntry;

bool within(const std::vector<float>& a, const std::vector<float>& b, float threshold) {
    return VectorMath::distance(a, b) <= threshold;
}

// A run of two or more becomes a group; it is a duplicate set when every
// member has a twin (another member within the duplicate threshold).
void close(std::vector<const Item*>& run, float duplicateThreshold, std::vector<SimilarGroup>& result) {
    if (run.size() >= 2) {
        bool everyTwinned = true;
        for (const Item* a : run) {
            // Ids are compared so that a photo does not count as its own twin at distance 0. Twins
            // need not all match each other: with a close to b and c close to d, the four still
            // form a duplicate set even if a and c are far apart.
            const bool twinned = std::any_of(run.begin(), run.end(), [&](const Item* b) {
                return b->id != a->id && within(a->print, b->print, duplicateThreshold);
            });
            if (!twinned) {
                everyTwinned = false;
                break;
            }
        }
        std::vector<std::string> members;
        members.reserve(run.size());
        for (const Item* item : run) members.push_back(item->id);
        result.emplace_back(std::move(members), everyTwinned);
    }
    // Runs of one photo are cleared too, so a lone photo leaves no group and the next run starts
    // empty.
    run.clear();
}

bool sameShot(const DuplicateEntry& a, const DuplicateEntry& b, float duplicateThreshold) {
    // Negating <= also turns away a NaN difference, which a plain > test would let through.
    if (!(std::abs(a.item.date.timeIntervalSince1970 - b.item.date.timeIntervalSince1970) <=
          SimilarityClusterer::kDuplicateSeconds))
        return false;
    // This also keeps the divisor below above zero.
    if (a.fileSize <= 0 || b.fileSize <= 0) return false;
    const double difference = std::abs(static_cast<double>(a.fileSize) - static_cast<double>(b.fileSize));
    // The difference is taken relative to the larger file: 1,000,000 and 970,000 bytes give 0.03
    // and pass, 969,999 gives 0.030001 and fails.
    if (difference / static_cast<double>(std::max(a.fileSize, b.fileSize)) > SimilarityClusterer::kDuplicateByteRatio)
        return false;
    return within(a.item.print, b.item.print, duplicateThreshold);
}

// One pixel-size bucket: each free entry, in bucket order, anchors a cluster
// of the later free entries that are the same shot. The entries within 2 s of
// the anchor come from a date-sorted index, which gives the same clusters as
// looking at every later entry.
void clusterBucket(const std::vector<const DuplicateEntry*>& bucket, float duplicateThreshold,
                   std::vector<SimilarGroup>& result) {
    const std::size_t count = bucket.size();
    auto date = [&](std::size_t k) { return bucket[k]->item.date.timeIntervalSince1970; };
    // Holds positions in the bucket rather than entries, because bucket order still decides who
    // anchors and which candidates count as later.
    std::vector<std::size_t> byDate(count);
    std::iota(byDate.begin(), byDate.end(), 0);
    std::stable_sort(byDate.begin(), byDate.end(), [&](std::size_t a, std::size_t b) { return date(a) < date(b); });

    std::vector<bool> used(count, false);
    std::vector<std::size_t> cluster;
    for (std::size_t anchor = 0; anchor < count; ++anchor) {
        if (used[anchor]) continue;
        const double at = date(anchor);
        // Both binary searches rely on byDate being sorted. For an anchor at 10 s, first stops at
        // the earliest date of 8 s or more and last just past the final date of 12 s or less.
        const auto first = std::partition_point(byDate.begin(), byDate.end(), [&](std::size_t k) {
            return at - date(k) > SimilarityClusterer::kDuplicateSeconds;
        });
        const auto last = std::partition_point(first, byDate.end(), [&](std::size_t k) {
            return date(k) - at <= SimilarityClusterer::kDuplicateSeconds;
        });
        // The anchor goes in first. The loop then takes higher positions only, which leaves out
        // the anchor itself and entries that have already had their turn.
        cluster.assign(1, anchor);
        for (auto it = first; it != last; ++it)
            if (*it > anchor && !used[*it] && sameShot(*bucket[anchor], *bucket[*it], duplicateThreshold))
                cluster.push_back(*it);
        // A lone anchor need not be marked used, since later anchors look only at positions after
        // their own.
        if (cluster.size() < 2) continue;

        // Oldest first; equal dates keep bucket order.
        std::sort(cluster.begin(), cluster.end(), [&](std::size_t a, std::size_t b) {
            // The anchor sits in front whatever its date, so the cluster is not yet in date order
            // here.
            return date(a) != date(b) ? date(a) < date(b) : a < b;
        });
        std::vector<std::string> members;
        members.reserve(cluster.size());
        for (std::size_t k : cluster) {
            used[k] = true;
            members.push_back(bucket[k]->item.id);
        }
        // No twin check is needed: the others were each matched to the anchor, which gives every
        // member a twin.
        result.emplace_back(std::move(members), true);
    }
}

}  // namespace

std::vector<SimilarGroup> SimilarityClusterer::groups(std::vector<Item> items) const {
    // The vector is this call's own, so sorting leaves the caller's order alone. It has to be
    // sorted before run takes pointers into it.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.date < b.date; });
    std::vector<SimilarGroup> result;
    std::vector<const Item*> run;
    for (const Item& x : items) {
        // The gap is measured to the newest member, so a run may outlast the window: with a
        // timeWindow of 10, photos at 0, 8 and 16 s can form one run. The third may match either
        // earlier print.
        const bool joins =
            !run.empty() &&
            x.date.timeIntervalSince1970 - run.back()->date.timeIntervalSince1970 <= timeWindow &&
            std::any_of(run.begin(), run.end(),
                        [&](const Item* member) { return within(member->print, x.print, similarThreshold); });
        if (!joins) close(run, duplicateThreshold, result);
        run.push_back(&x);
    }
    // The last run has no later photo to end it, so it is closed here.
    close(run, duplicateThreshold, result);
    return result;
}

std::vector<SimilarGroup> SimilarityClusterer::duplicatesAcrossLibrary(const std::vector<DuplicateEntry>& entries) const {
    // Keys are sorted as text, so "1000x750" comes before "640x480". The final sort is stable, so
    // this order remains between groups of equal size.
    std::map<std::string, std::vector<const DuplicateEntry*>> buckets;
    for (const DuplicateEntry& entry : entries)
        buckets[std::to_string(entry.pixelWidth) + "x" + std::to_string(entry.pixelHeight)].push_back(&entry);

    std::vector<SimilarGroup> result;
    for (const auto& [size, bucket] : buckets)
        if (bucket.size() >= 2) clusterBucket(bucket, duplicateThreshold, result);
    std::stable_sort(result.begin(), result.end(),
                     [](const SimilarGroup& a, const SimilarGroup& b) { return a.members.size() > b.members.size(); });
    return result;
}

}  // namespace kelvo::kit
