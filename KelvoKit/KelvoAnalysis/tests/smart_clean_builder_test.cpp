// The smart clean report: what each category lists, in which order, what is
// never suggested, and the byte estimates.

#include <gtest/gtest.h>

#include "KelvoKit/KelvoAnalysis/smart_clean_builder.h"

namespace kelvo::kit {
namespace {

using Ids = std::vector<std::string>;

// After the clusterer come the smallest size in bytes at which a video counts as large, and the
// bytes assumed to be saved for each Live Photo turned into a still.
const SmartCleanBuilder kApp{SimilarityClusterer{0.45f, 0.08f, 180}, 100'000'000, 2'500'000};

// One library to build from: records, signals, protected ids, decisions.
struct Library {
    // Kept in the order added, which is the order the builder receives.
    std::vector<AssetRecord> records;
    // A record without an entry here counts as not analysed.
    std::unordered_map<std::string, ImageSignals> signals;
    std::unordered_set<std::string> protectedIDs;
    std::unordered_map<std::string, DecisionRecord> decisions;

    // The reference points into the vector and is good only until the next record is added, so the
    // tests set flags on it in the same statement. Passing no seconds makes an undated photo.
    AssetRecord& photo(const std::string& id, std::optional<double> seconds, std::int64_t bytes = 1'000'000) {
        return records.emplace_back(id, MediaKind::photo, seconds ? std::optional(Date{*seconds}) : std::nullopt, 4032,
                                    3024, 0, bytes, true, false, false, false, std::nullopt);
    }
    // Every video has date 0 and lasts 30 seconds; only its size differs between tests.
    AssetRecord& video(const std::string& id, std::int64_t bytes) {
        return records.emplace_back(id, MediaKind::video, Date{0}, 1920, 1080, 30, bytes, true, false, false, false,
                                    std::nullopt);
    }
    // Signals with a one-value print: prints {x} and {y} lie |x - y| apart.
    void analysed(const std::string& id, std::optional<float> print, double sharpness = 500, bool utility = false,
                  std::optional<float> aesthetics = std::nullopt) {
        // Without a print the vector is empty, and such a photo can join no group. The default
        // sharpness of 500 is far above the blurry threshold of 75, so a photo is blurry only
        // where a test asks for it.
        signals.insert_or_assign(id, ImageSignals(id, print ? std::vector<float>{*print} : std::vector<float>{},
                                                  aesthetics, utility, std::nullopt, sharpness, 2));
    }
    void decide(const std::string& id, Decision decision) {
        decisions.insert_or_assign(id, DecisionRecord(id, decision, Date{0}, std::nullopt));
    }
    // Built from signals read and from signals given up: one report.
    SmartCleanReport build() const {
        auto report = kApp.build(records, signals, protectedIDs, decisions);
        // The method is const and its signals must survive, so a temporary copy is handed over
        // instead. EXPECT is used because ASSERT works only in functions that return void.
        EXPECT_EQ(kApp.build(records, std::unordered_map(signals), protectedIDs, decisions), report)
            << "giving up the signals changed the report";
        return report;
    }
};

TEST(SmartCategory, CasesTextsAndTabs) {
    EXPECT_EQ(smart_category::id(SmartCategory::largeVideos), "largeVideos");
    EXPECT_EQ(smart_category::fromRawValue("livePhotos"), SmartCategory::livePhotos);
    // Raw values are matched with their case.
    EXPECT_EQ(smart_category::fromRawValue("LivePhotos"), std::nullopt);
    EXPECT_EQ(smart_category::title(SmartCategory::screenshots), "Screenshots and documents");
    EXPECT_EQ(smart_category::explanation(SmartCategory::livePhotos),
              "Turn Live Photos into stills and keep the photo, without the 2-second video.");
    EXPECT_EQ(smart_category::shown.front(), SmartCategory::duplicates);
    EXPECT_EQ(smart_category::shown.size(), 5u) << "Live Photos have no tab";
}

TEST(SmartCleanBuilder, NoRecords) {
    const auto report = Library{}.build();
    EXPECT_TRUE(report.similar.empty() && report.duplicates.empty() && report.screenshots.empty() &&
                report.blurry.empty() && report.largeVideos.empty() && report.livePhotos.empty());
    EXPECT_EQ(report.bytes.size(), 6u);
    // Each category has an entry even when nothing is listed; at() would throw on a missing one.
    for (auto category : smart_category::allCases) EXPECT_EQ(report.bytes.at(category), 0);
    EXPECT_EQ(report.totalPhotos, 0);
    EXPECT_EQ(report.analyzedPhotos, 0);
    EXPECT_EQ(report.totalReclaimable(), 0);
}

// Neighbouring prints are 0.2 apart: close enough for a similar group, too far for copies, as are
// the 10 s gaps. b wins with a sharpness of 900, so a and c are suggested and free 2,000,000 +
// 4,000,000 bytes; the 3,000,000 of b are not counted.
TEST(SmartCleanBuilder, GroupOfThreeSuggestsAllButTheBest) {
    Library lib;
    lib.photo("a", 0, 2'000'000);
    lib.photo("b", 10, 3'000'000);
    lib.photo("c", 20, 4'000'000);
    lib.analysed("a", 0.0f, 100);
    lib.analysed("b", 0.2f, 900);
    lib.analysed("c", 0.4f, 100);
    const auto report = lib.build();
    ASSERT_EQ(report.similar.size(), 1u);
    const SmartGroup& group = report.similar[0];
    // The id is made of all member ids joined by a bar, so it changes when the membership does.
    EXPECT_EQ(group.id, "a|b|c");
    EXPECT_EQ(group.members, (Ids{"a", "b", "c"}));
    EXPECT_EQ(group.bestID, "b");
    EXPECT_EQ(group.reason, "Sharpest of the group");
    EXPECT_EQ(group.suggested, (Ids{"a", "c"}));
    EXPECT_EQ(group.reclaimableBytes, 6'000'000);
    EXPECT_EQ(report.bytes.at(SmartCategory::similar), 6'000'000);
    EXPECT_EQ(report.count(SmartCategory::similar), 2);
    EXPECT_TRUE(report.blurry.empty()) << "grouped photos are never listed as blurry";
}

TEST(SmartCleanBuilder, DuplicatesComeFirstAndStayOutOfSimilarGroups) {
    Library lib;
    lib.photo("orig", 0);
    lib.photo("copy", 1);
    lib.photo("next", 30);  // like the copies, but not within 2 s
    lib.photo("shotA", 5000).isScreenshot = true;
    lib.photo("shotB", 5001).isScreenshot = true;
    lib.photo("shotC", 5100).isScreenshot = true;
    // With equal prints everywhere, only dates and the screenshot flag decide who is grouped.
    for (auto id : {"orig", "copy", "next", "shotA", "shotB", "shotC"}) lib.analysed(id, 0.0f);
    const auto report = lib.build();
    ASSERT_EQ(report.duplicates.size(), 2u);
    // Once these two are taken, next has nobody to pair with, although it lies within the 180 s
    // window of both.
    EXPECT_EQ(report.duplicates[0].members, (Ids{"orig", "copy"}));
    EXPECT_EQ(report.duplicates[1].members, (Ids{"shotA", "shotB"})) << "screenshots can be duplicates";
    EXPECT_TRUE(report.similar.empty()) << "next alone, and screenshots never join similar groups";
    EXPECT_EQ(report.count(SmartCategory::duplicates), 2);
}

// The 10 s gaps keep the photos from being copies, and the runs start 9000 s apart. The pair frees
// 5,000 bytes and the trio 2 x 1,000, so the pair comes first in spite of being later and smaller
// in number.
TEST(SmartCleanBuilder, SimilarGroupsLargestBytesFirstAndCountedInPhotos) {
    Library lib;
    for (auto [id, at, bytes] : {std::tuple{"s1", 0.0, 1'000}, {"s2", 10.0, 1'000}, {"s3", 20.0, 1'000},
                                 {"t1", 9000.0, 5'000}, {"t2", 9010.0, 5'000}}) {
        lib.photo(id, at, bytes);
        lib.analysed(id, 0.0f, 500);
    }
    const auto report = lib.build();
    ASSERT_EQ(report.similar.size(), 2u);
    EXPECT_EQ(report.similar[0].members, (Ids{"t1", "t2"}));
    EXPECT_EQ(report.count(SmartCategory::similar), 3) << "1 + 2 suggested photos, not 2 groups";
}

// kept and inAlbum form a run, but kept is the best and inAlbum is protected, so the group has
// nothing to suggest and is dropped. kept is then free to be listed as blurry at 50, while
// inAlbum, at 10, stays out because it is protected.
TEST(SmartCleanBuilder, ProtectedAndFavouritesAreNeverSuggested) {
    Library lib;
    lib.photo("kept", 0);
    lib.photo("inAlbum", 10);
    lib.protectedIDs = {"inAlbum"};
    lib.analysed("kept", 0.0f, 50);  // blurry
    lib.analysed("inAlbum", 0.0f, 10);
    lib.photo("fav", 1000).isFavorite = true;
    lib.photo("plain", 1010);
    lib.analysed("fav", 0.0f, 10);
    lib.analysed("plain", 0.0f, 900);
    const auto report = lib.build();
    // kept + inAlbum: nothing left to suggest, so no group, and kept is blurry.
    EXPECT_EQ(report.blurry, (Ids{"kept"}));
    ASSERT_EQ(report.similar.size(), 1u);
    // Being a favourite outranks sharpness: fav has 10 and plain has 900.
    EXPECT_EQ(report.similar[0].bestID, "fav");
    EXPECT_EQ(report.similar[0].reason, "You marked it as a favourite");
    EXPECT_EQ(report.similar[0].suggested, (Ids{"plain"}));
}

TEST(SmartCleanBuilder, ScreenshotsAndDecisions) {
    Library lib;
    lib.photo("ten", 36000).isScreenshot = true;
    lib.photo("undated", std::nullopt).isScreenshot = true;
    lib.photo("nine", 32400).isScreenshot = true;
    lib.photo("receipt", 40000);
    lib.analysed("receipt", std::nullopt, 900, true);  // utility, not a screenshot
    lib.photo("favShot", 1).isScreenshot = true;
    // The record just added is the last one, so this marks favShot as a favourite too.
    lib.records.back().isFavorite = true;
    lib.photo("albumShot", 2).isScreenshot = true;
    lib.protectedIDs = {"albumShot"};
    lib.photo("keptShot", 3).isScreenshot = true;
    lib.decide("keptShot", Decision::keep);
    lib.analysed("keptShot", 0.0f);
    lib.photo("deletedShot", 4).isScreenshot = true;
    lib.decide("deletedShot", Decision::delete_);
    lib.photo("unsureShot", 5).isScreenshot = true;
    // Unlike keep and delete, this decision leaves the photo in the list.
    lib.decide("unsureShot", Decision::unsure);
    const auto report = lib.build();
    // The undated photo comes first, then the rest by date: 5, 32400, 36000 and 40000. receipt is
    // in the list through its utility signal alone. The favourite, the protected one and the two
    // decided ones are left out.
    EXPECT_EQ(report.screenshots, (Ids{"undated", "unsureShot", "nine", "ten", "receipt"}));
    EXPECT_EQ(report.totalPhotos, 9) << "decided photos still count";
    EXPECT_EQ(report.analyzedPhotos, 2);
    // Five listed photos of 1,000,000 bytes each.
    EXPECT_EQ(report.bytes.at(SmartCategory::screenshots), 5'000'000);
}

// The limit is strict: 74.9 is blurry and 75.0 is not. The dates are 100,000 s apart so that no
// photo is grouped. softShot belongs with the screenshots, and unanalysed has no sharpness to
// judge.
TEST(SmartCleanBuilder, BlurryBoundaryAndExclusions) {
    Library lib;
    lib.photo("soft", 0);
    lib.analysed("soft", 0.0f, 74.9);
    lib.photo("edge", 100000);
    lib.analysed("edge", 0.5f, 75.0);
    lib.photo("softShot", 200000).isScreenshot = true;
    lib.analysed("softShot", 0.0f, 10);
    lib.photo("noPrint", 300000);
    // A missing print only prevents grouping; the sharpness of 10 is still used.
    lib.analysed("noPrint", std::nullopt, 10);
    lib.photo("unanalysed", 400000);
    const auto report = lib.build();
    EXPECT_EQ(report.blurry, (Ids{"soft", "noPrint"}));
}

// One second apart with equal size and bytes, these two would be copies if their prints could be
// compared. Empty prints are infinitely far apart, so no group forms.
TEST(SmartCleanBuilder, EmptyPrintIsNeverGroupedButListedElsewhere) {
    Library lib;
    lib.photo("a", 0).isLivePhoto = true;
    lib.photo("b", 1).isLivePhoto = true;
    lib.analysed("a", std::nullopt, 10, true);
    lib.analysed("b", std::nullopt, 10, true);
    const auto report = lib.build();
    EXPECT_TRUE(report.similar.empty() && report.duplicates.empty());
    EXPECT_EQ(report.screenshots, (Ids{"a", "b"}));
    EXPECT_TRUE(report.blurry.empty()) << "listed screenshots are not blurry as well";
    // Live Photos are listed apart from the other categories, so the same two ids appear in both
    // lists.
    EXPECT_EQ(report.livePhotos, (Ids{"a", "b"}));
}

// The limit is inclusive: 100,000,000 bytes is listed and one byte less is not. Larger videos come
// first, and their whole sizes add up to 300,000,000 + 100,000,000.
TEST(SmartCleanBuilder, LargeVideos) {
    Library lib;
    lib.video("exact", 100'000'000);
    lib.video("under", 99'999'999);
    lib.video("huge", 300'000'000);
    lib.video("favourite", 500'000'000).isFavorite = true;
    lib.video("decided", 500'000'000);
    lib.decide("decided", Decision::delete_);
    const auto report = lib.build();
    EXPECT_EQ(report.largeVideos, (Ids{"huge", "exact"}));
    EXPECT_EQ(report.bytes.at(SmartCategory::largeVideos), 400'000'000);
    EXPECT_EQ(report.totalPhotos, 0) << "videos are not photos";
}

// None of these photos is analysed, so no other category takes them and the total equals the Live
// Photo estimate. l2 is a favourite and stays; only the protected l5 is left out, giving 4 x
// 2,500,000 bytes.
TEST(SmartCleanBuilder, LivePhotosKeepFavouritesButNotProtected) {
    Library lib;
    for (auto id : {"l1", "l2", "l3", "l4", "l5"}) lib.photo(id, 0).isLivePhoto = true;
    lib.records[1].isFavorite = true;
    lib.protectedIDs = {"l5"};
    const auto report = lib.build();
    EXPECT_EQ(report.livePhotos, (Ids{"l1", "l2", "l3", "l4"}));
    EXPECT_EQ(report.bytes.at(SmartCategory::livePhotos), 10'000'000);
    EXPECT_EQ(report.totalReclaimable(), 10'000'000);
}

}  // namespace
}  // namespace kelvo::kit
