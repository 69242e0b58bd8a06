// Burst grouping and the exact-copy search, including a check that the
// date-indexed search finds what the rule written out literally finds.

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "KelvoKit/KelvoAnalysis/similarity_clusterer.h"
#include "KelvoKit/KelvoAnalysis/vector_math.h"

namespace kelvo::kit {
namespace {

using Item = SimilarityClusterer::Item;
using Entry = SimilarityClusterer::DuplicateEntry;
using Groups = std::vector<SimilarGroup>;

// In order: how far apart prints may lie and still join a run, the tighter duplicateThreshold, and
// the time window in seconds. The numbers in the cases below are chosen around these limits.
const SimilarityClusterer kApp{0.45f, 0.08f, 180};

// Prints here hold one value, so the distance of two is simply the difference of their values.
// With the default print, items are identical and only their dates matter.
Item item(std::string id, double seconds, std::vector<float> print = {0}) {
    return Item{std::move(id), Date{seconds}, std::move(print)};
}

// Entries share one pixel size unless a case says otherwise, because only entries of equal width
// and height are ever compared.
Entry entry(std::string id, double seconds, std::int64_t bytes, std::vector<float> print = {0},
            std::int64_t width = 4032, std::int64_t height = 3024) {
    return Entry{item(std::move(id), seconds, std::move(print)), width, height, bytes};
}

TEST(SimilarGroup, IdIsTheFirstMember) {
    EXPECT_EQ(SimilarGroup({}, false).id(), "");
    EXPECT_EQ(SimilarGroup({"a", "b"}, false).id(), "a");
    // The flag takes part in equality, so the expected groups in the tables below check it as well
    // as the members.
    EXPECT_NE(SimilarGroup({"a", "b"}, false), SimilarGroup({"a", "b"}, true));
}

TEST(SimilarityClusterer, Groups) {
    // 5 away from the default print, well beyond the 0.45 limit.
    const std::vector<float> far = {5};
    struct Case {
        const char* name;
        std::vector<Item> items;
        Groups expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"one photo", {item("a", 0)}, {}},
        {"180 s apart: the window is inclusive", {item("a", 0), item("b", 180)}, {{{"a", "b"}, true}}},
        {"181 s apart", {item("a", 0), item("b", 181)}, {}},
        {"a burst spans more than the window", {item("C", 250), item("A", 0), item("B", 100)},
         {{{"A", "B", "C"}, true}}},
        {"a far photo ends the run, and so does the next", {item("A", 0), item("X", 10, far), item("B", 20)}, {}},
        {"empty prints never group", {item("a", 0, {}), item("b", 1, {})}, {}},
        {"prints of other lengths never group", {item("a", 0, std::vector<float>(768)), item("b", 1, std::vector<float>(1024))}, {}},
        {"equal dates keep input order", {item("b", 5), item("a", 5)}, {{{"b", "a"}, true}}},
        {"a drifting scene: like any member", {item("p", 0, {0}), item("q", 1, {0.4f}), item("r", 2, {0.8f})},
         {{{"p", "q", "r"}, false}}},
        {"runs in the order of their first members",
         {item("c", 1000), item("a", 0), item("d", 1001), item("b", 1)},
         {{{"a", "b"}, true}, {{"c", "d"}, true}}},
    };
    // In the long burst A and C are 250 s apart, but the gaps of 100 s and 150 s each fit the
    // window, so the run goes on. Members come out by date, not input order. In the drifting scene
    // r is 0.8 from p but 0.4 from q, and being like one member is enough; no two lie within 0.08,
    // so the flag is false.
    for (const auto& c : cases) EXPECT_EQ(kApp.groups(c.items), c.expected) << c.name;
}

TEST(SimilarityClusterer, DuplicateSetNeedsATwinForEveryMember) {
    // P-Q 0.05, Q-R 0.07: each has a twin within 0.08.
    EXPECT_EQ(kApp.groups({item("P", 0, {0}), item("Q", 1, {0.05f}), item("R", 2, {0.12f})}),
              (Groups{{{"P", "Q", "R"}, true}}));
    // Q-R 0.30: R has none.
    EXPECT_EQ(kApp.groups({item("P", 0, {0}), item("Q", 1, {0.05f}), item("R", 2, {0.35f})}),
              (Groups{{{"P", "Q", "R"}, false}}));
}

TEST(SimilarityClusterer, DuplicatesAcrossLibrary) {
    // Within the 0.08 limit for copies.
    const std::vector<float> near = {0.05f};
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        Groups expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"1.5 s, ratio 0.0291, prints 0.05 apart", {entry("a", 0, 1'000'000), entry("b", 1.5, 1'030'000, near)},
         {{{"a", "b"}, true}}},
        {"ratio 0.0385", {entry("a", 0, 1'000'000), entry("b", 1.5, 1'040'000, near)}, {}},
        {"2.5 s apart", {entry("a", 0, 1'000'000), entry("b", 2.5, 1'030'000, near)}, {}},
        {"one size 0", {entry("a", 0, 0), entry("b", 1, 0)}, {}},
        {"turned the other way", {entry("a", 0, 1'000'000), entry("b", 1, 1'000'000, {0}, 3024, 4032)}, {}},
        {"print too far", {entry("a", 0, 1'000'000), entry("b", 1, 1'000'000, {0.09f})}, {}},
        {"date order in the group", {entry("late", 2, 100), entry("early", 0, 100)}, {{{"early", "late"}, true}}},
        {"only the anchor is compared",
         {entry("A", 1, 1'000'000, {0}), entry("B", 0, 1'000'000, {0.07f}), entry("C", 2, 1'000'000, {-0.07f})},
         {{{"B", "A", "C"}, true}}},
        {"0, 1.5 and 3 s: A takes B, C is left alone",
         {entry("A", 0, 1'000), entry("B", 1.5, 1'000), entry("C", 3, 1'000)}, {{{"A", "B"}, true}}},
        {"largest first",
         {entry("x", 100, 5, {0}, 10, 10), entry("y", 101, 5, {0}, 10, 10), entry("p", 0, 5), entry("q", 0, 5),
          entry("r", 1, 5)},
         {{{"p", "q", "r"}, true}, {{"x", "y"}, true}}},
    };
    // The size ratio is the difference over the larger file: 30,000 / 1,030,000 = 0.0291 passes
    // the 0.03 limit, 40,000 / 1,040,000 = 0.0385 does not. In the anchor case A comes first in
    // the input and takes B and C, each 0.07 away, although B and C are 0.14 apart. In the 0, 1.5
    // and 3 s case B is already taken by A, so C has no partner left.
    for (const auto& c : cases) EXPECT_EQ(kApp.duplicatesAcrossLibrary(c.entries), c.expected) << c.name;
}

// The exact-copy rule as written: every free anchor against every later free
// item of its bucket.
Groups literalDuplicates(const SimilarityClusterer& clusterer, const std::vector<Entry>& entries) {
    // The key keeps width and height in order, so a turned picture lands in another bucket. An
    // ordered map is needed: its text order decides which of two equally large groups comes first,
    // and the results are compared in order. The pointers refer into entries, which must stay
    // unchanged meanwhile.
    std::map<std::string, std::vector<const Entry*>> buckets;
    for (const auto& e : entries) buckets[std::to_string(e.pixelWidth) + "x" + std::to_string(e.pixelHeight)].push_back(&e);
    Groups result;
    for (const auto& [key, bucket] : buckets) {
        if (bucket.size() < 2) continue;
        // Taken items are known by id, so ids must be unique within a bucket.
        std::set<std::string> used;
        for (std::size_t i = 0; i < bucket.size(); ++i) {
            const Entry& a = *bucket[i];
            if (used.contains(a.item.id)) continue;
            // Starts with the anchor itself, so a size below 2 later means that no copy was found.
            std::vector<const Entry*> cluster = {&a};
            for (std::size_t j = i + 1; j < bucket.size(); ++j) {
                const Entry& b = *bucket[j];
                if (used.contains(b.item.id)) continue;
                const double larger = static_cast<double>(std::max(a.fileSize, b.fileSize));
                // The checks for sizes above 0 come before the division, so two empty files never
                // divide 0 by 0. Every test is against the anchor a, never against other members
                // of the cluster.
                if (std::abs(a.item.date.timeIntervalSince1970 - b.item.date.timeIntervalSince1970) <= 2.0 &&
                    a.fileSize > 0 && b.fileSize > 0 &&
                    std::abs(static_cast<double>(a.fileSize - b.fileSize)) / larger <= 0.03 &&
                    VectorMath::distance(a.item.print, b.item.print) <= clusterer.duplicateThreshold)
                    cluster.push_back(&b);
            }
            if (cluster.size() < 2) continue;
            // Members of equal date keep their input order.
            std::stable_sort(cluster.begin(), cluster.end(), [](const Entry* x, const Entry* y) { return x->item.date < y->item.date; });
            std::vector<std::string> members;
            for (const Entry* e : cluster) {
                // Marked only once the cluster is accepted. An anchor left alone needs no mark,
                // since later anchors look only at the items after them.
                used.insert(e->item.id);
                members.push_back(e->item.id);
            }
            result.emplace_back(members, true);
        }
    }
    // The sort must be stable: groups of equal size stay in bucket order, then in the order of
    // their anchors.
    std::stable_sort(result.begin(), result.end(), [](const SimilarGroup& x, const SimilarGroup& y) { return x.members.size() > y.members.size(); });
    return result;
}

TEST(SimilarityClusterer, DateIndexedSearchEqualsTheLiteralRule) {
    // A fixed seed, and plain remainders instead of library distributions, give the same entries
    // on every platform, so a failing round can be repeated.
    std::mt19937 random(24);
    for (int round = 0; round < 300; ++round) {
        std::vector<Entry> entries;
        const int count = 2 + static_cast<int>(random() % 60);
        for (int k = 0; k < count; ++k) {
            // Half-second dates and few sizes and prints, so ties and the
            // 2 s, 3 % and threshold bounds are met often.
            const double seconds = static_cast<double>(random() % 40) * 0.5;
            // A size of 0 matches nothing. Among the others only 1,000,000 and 1,040,000 differ by
            // more than 3 %.
            const std::int64_t bytes = std::array<std::int64_t, 5>{0, 1'000'000, 1'020'000, 1'030'000, 1'040'000}[random() % 5];
            // Prints are 0, 0.04, 0.08 or 0.12: one step apart is within the threshold, two steps
            // meet its bound, three are beyond it.
            const float print = static_cast<float>(random() % 4) * 0.04f;
            // About one entry in five goes to the other bucket, so that groups from both must be
            // merged into one order.
            const bool turned = random() % 5 == 0;
            entries.push_back(entry("id" + std::to_string(k), seconds, bytes, {print}, turned ? 3024 : 4032,
                                    turned ? 4032 : 3024));
        }
        ASSERT_EQ(kApp.duplicatesAcrossLibrary(entries), literalDuplicates(kApp, entries)) << "round " << round;
    }
}

}  // namespace
}  // namespace kelvo::kit
