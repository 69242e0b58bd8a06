/*
 * Sorts records into review decks by filtering the list and then ordering what is left. Except for
 * the unsure deck, queue() starts from undecided(), so a record with any decision, unsure
 * included, drops out of the other decks. months() makes its own pass over all dated records,
 * decided ones too, to count progress. Both place dates by the builder's calendar, so a change of
 * its time zone can move a record to another day or month.
 */
#include "KelvoKit/KelvoCore/deck_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "KelvoKit/KelvoCore/seeded_generator.h"
#include "KelvoKit/KelvoCore/unsure_policy.h"

namespace kelvo::kit {

namespace {

// Undated records come first, as they compare as kDistantPast; those that tie keep their incoming
// order through the stable sort.
bool oldestFirst(const AssetRecord& a, const AssetRecord& b) {
    return a.creationDate.value_or(kDistantPast) < b.creationDate.value_or(kDistantPast);
}

bool largestFirst(const AssetRecord& a, const AssetRecord& b) { return a.fileSize > b.fileSize; }

template <class Keep>
std::vector<AssetRecord> filtered(const std::vector<AssetRecord>& records, Keep keep) {
    std::vector<AssetRecord> kept;
    for (const AssetRecord& record : records) {
        if (keep(record)) kept.push_back(record);
    }
    return kept;
}

// Takes the list by value, so the caller's records stay as they are unless the list is moved in.
template <class Order>
std::vector<AssetRecord> sorted(std::vector<AssetRecord> records, Order order) {
    std::stable_sort(records.begin(), records.end(), order);
    return records;
}

// Whole seconds since 1970, the fraction dropped; a moment before 1970 gives
// no valid seed, and 0 stands in for it.
std::uint64_t seedFrom(Date now) {
    const double seconds = std::trunc(now.timeIntervalSince1970);
    // Written as a negation so that NaN, which fails every comparison, also ends up here.
    if (!(seconds >= 0)) return 0;
    // The literal rounds to 2^64 as a double. Converting a value that large to a 64-bit integer is
    // undefined, so it is capped first.
    if (seconds >= 18'446'744'073'709'551'615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(seconds);
}

}  // namespace

std::vector<AssetRecord> DeckBuilder::undecided(const std::vector<AssetRecord>& records,
                                                const DecisionMap& decisions) const {
    return filtered(records, [&](const AssetRecord& r) { return !decisions.contains(r.id); });
}

std::vector<AssetRecord> DeckBuilder::queue(const DeckKind& kind, const std::vector<AssetRecord>& records,
                                            const DecisionMap& decisions, Date now, std::uint64_t seed) const {
    // Must come before the undecided filter below, which would remove exactly the records this
    // deck is made of.
    if (std::holds_alternative<DeckKind::Unsure>(kind.value())) {
        return sorted(filtered(records,
                               [&](const AssetRecord& r) {
                                   const auto found = decisions.find(r.id);
                                   return found != decisions.end() && UnsurePolicy::isDue(found->second, now);
                               }),
                      oldestFirst);
    }
    std::vector<AssetRecord> open = undecided(records, decisions);

    if (const auto* month = std::get_if<DeckKind::Month>(&kind.value())) {
        return sorted(filtered(open,
                               [&](const AssetRecord& r) {
                                   // The date check comes first because an undated record belongs
                                   // to no month and has nothing to dereference.
                                   return r.creationDate && MonthKey::of(*r.creationDate, calendar) == month->key;
                               }),
                      oldestFirst);
    }
    if (std::holds_alternative<DeckKind::OnThisDay>(kind.value())) {
        const DateComponents today = calendar.dateComponents(now);
        return sorted(filtered(open,
                               [&](const AssetRecord& r) {
                                   if (!r.creationDate) return false;
                                   const DateComponents made = calendar.dateComponents(*r.creationDate);
                                   // On 2024-03-09 a photo from 2021-03-09 matches, while one
                                   // taken earlier the same day does not. Records made on 29
                                   // February turn up only on another 29 February.
                                   return made.month == today.month && made.day == today.day && made.year != today.year;
                               }),
                      oldestFirst);
    }
    if (std::holds_alternative<DeckKind::Largest>(kind.value())) return sorted(std::move(open), largestFirst);
    if (std::holds_alternative<DeckKind::Videos>(kind.value())) {
        return sorted(filtered(open, [](const AssetRecord& r) { return r.kind == MediaKind::video; }), largestFirst);
    }
    if (std::holds_alternative<DeckKind::Screenshots>(kind.value())) {
        return sorted(filtered(open, [](const AssetRecord& r) { return r.isScreenshot; }), oldestFirst);
    }
    if (std::holds_alternative<DeckKind::Random>(kind.value())) {
        // With seed 0, calls within the same second start from the same seed, so a caller wanting
        // a fresh order then must pass its own.
        SeededGenerator generator(seed != 0 ? seed : seedFrom(now));
        shuffle(open, generator);
        // A negative size would become a huge std::size_t and keep everything; clamped to 0 it
        // gives an empty deck.
        const auto keep = static_cast<std::size_t>(std::max(randomBatchSize, 0));
        // Cut only after the shuffle, so the batch is drawn from all open records and not just the
        // first ones.
        if (open.size() > keep) open.erase(open.begin() + static_cast<std::ptrdiff_t>(keep), open.end());
        return open;
    }
    // An album deck: the builder knows nothing of album membership.
    return {};
}

std::vector<MonthSummary> DeckBuilder::months(const std::vector<AssetRecord>& records,
                                              const DecisionMap& decisions) const {
    std::map<MonthKey, MonthSummary> byMonth;
    for (const AssetRecord& record : records) {
        if (!record.creationDate) continue;
        const MonthKey key = MonthKey::of(*record.creationDate, calendar);
        // The first record of a month creates its summary from the key, and later ones find the
        // same entry. Three records of 5 MB with one decided give total 3 and 15 MB, remaining 2
        // and 10 MB.
        MonthSummary& summary = byMonth.try_emplace(key, key).first->second;
        summary.total += 1;
        summary.totalBytes += record.fileSize;
        if (!decisions.contains(record.id)) {
            summary.remaining += 1;
            summary.remainingBytes += record.fileSize;
        }
    }
    std::vector<MonthSummary> oldestMonthFirst;
    oldestMonthFirst.reserve(byMonth.size());
    // The map iterates in MonthKey order, which makes the list run from the oldest month without a
    // sort.
    for (auto& [key, summary] : byMonth) oldestMonthFirst.push_back(std::move(summary));
    return oldestMonthFirst;
}

}  // namespace kelvo::kit
