#pragma once
// SimilarityClusterer: photos that belong together, from their feature
// prints. `groups` gathers bursts and near-identical shots in capture order;
// `duplicatesAcrossLibrary` finds exact copies anywhere in the library. Pure
// computations over plain values; any thread may call them.
//
// A print is within a threshold of another when VectorMath::distance is at
// most the threshold; empty prints and prints of other lengths never are.
// Each asset id is expected at most once in an input.

#include <cstdint>
#include <string>
#include <vector>

#include "KelvoKit/KelvoAnalysis/similar_group.h"
#include "KelvoKit/KelvoCore/date.h"
#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit {

struct KELVOKIT_API SimilarityClusterer {
    float similarThreshold;    // largest distance at which a photo still joins a run
    float duplicateThreshold;  // largest distance of near-exact twins
    double timeWindow;         // seconds: largest gap to a run's newest member

    struct Item {
        std::string id;
        Date date;
        std::vector<float> print;
    };

    // An item with what the exact-copy search compares besides its print.
    struct DuplicateEntry {
        Item item;
        std::int64_t pixelWidth;
        std::int64_t pixelHeight;
        std::int64_t fileSize;  // bytes; 0 or less never forms a duplicate
    };

    // Copies within this many seconds of each other, and of at most this
    // relative difference in bytes.
    static constexpr double kDuplicateSeconds = 2.0;
    static constexpr double kDuplicateByteRatio = 0.03;

    // Runs of photos sorted by date (stable): a photo joins the current run
    // when it comes at most timeWindow after the run's newest member and its
    // print is within similarThreshold of any member's. Runs of 2 or more, in
    // the order of their first members.
    std::vector<SimilarGroup> groups(std::vector<Item> items) const;

    // Per pixel size, each free photo in input order anchors a cluster of the
    // later free photos within 2 s, of at most 3 % other bytes and a print
    // within duplicateThreshold of the anchor's (only the anchor is compared);
    // clusters of 2 or more are kept, sorted by date, and their members are
    // used up. Groups with most members first (stable). Candidates are found
    // through a date-sorted index, so a bucket of one camera costs n log n
    // plus the photos taken within 2 s of each other.
    std::vector<SimilarGroup> duplicatesAcrossLibrary(const std::vector<DuplicateEntry>& entries) const;
};

}  // namespace kelvo::kit
