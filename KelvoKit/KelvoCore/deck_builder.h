#pragma once
// Deals the undecided records into review decks, and sums up each month's
// progress. Reads its arguments only; every result is a new list. Sorts are
// stable, and a missing creation date sorts as the distant past.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "KelvoKit/KelvoCore/asset_record.h"
#include "KelvoKit/KelvoCore/calendar.h"
#include "KelvoKit/KelvoCore/date.h"
#include "KelvoKit/KelvoCore/deck_kind.h"
#include "KelvoKit/KelvoCore/decision_record.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/month_summary.h"

namespace kelvo::kit {

using DecisionMap = std::unordered_map<std::string, DecisionRecord>;

struct KELVOKIT_API DeckBuilder {
    Calendar calendar;      // reckons months and days of creation dates and of `now`
    int randomBatchSize;    // the most records a random deck holds; zero or more

    DeckBuilder(Calendar calendar, int randomBatchSize)
        : calendar(std::move(calendar)), randomBatchSize(randomBatchSize) {}

    // The records without any decision, in their order.
    std::vector<AssetRecord> undecided(const std::vector<AssetRecord>& records, const DecisionMap& decisions) const;

    // The deck's records in review order. The unsure deck takes every record
    // whose unsure decision is due at `now`; all others only undecided ones.
    // `seed` drives the random deck; 0 derives it from `now`'s whole seconds
    // (0 for a `now` before 1970).
    std::vector<AssetRecord> queue(const DeckKind& kind, const std::vector<AssetRecord>& records,
                                   const DecisionMap& decisions, Date now, std::uint64_t seed) const;

    // One summary per month holding a dated record, oldest month first.
    std::vector<MonthSummary> months(const std::vector<AssetRecord>& records, const DecisionMap& decisions) const;
};

}  // namespace kelvo::kit
