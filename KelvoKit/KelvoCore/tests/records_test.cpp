/*
 * Tests the stored record types: their derived values, equality and hashing, and their coded
 * forms. Forms are written and read back for equality, then spoiled one field at a time to show
 * that reading fails instead of guessing. The helpers supply a plain photo record and altered
 * copies of a form, so each test states only what differs.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "KelvoKit/KelvoCore/asset_record.h"
#include "KelvoKit/KelvoCore/decision_record.h"
#include "KelvoKit/KelvoCore/deletion_receipt.h"
#include "KelvoKit/KelvoCore/image_signals.h"

namespace kelvo::kit {
namespace {

// The burst and creation date are absent by default, which lets tests tell an absent optional from
// a set one.
AssetRecord asset(std::string id, std::optional<std::string> burst = std::nullopt,
                  std::optional<Date> created = std::nullopt) {
    return AssetRecord(std::move(id), MediaKind::photo, created, 4'032, 3'024, 0, 3'000'000, true, false, false,
                       false, std::move(burst));
}

constexpr Date kJan2024{1'704'067'200};  // 2024-01-01T00:00:00Z

// Takes the form by value, so the caller's original stays intact for the next case.
CodedForm changed(CodedForm form, const char* key, CodedForm value) {
    form[key] = std::move(value);
    return form;
}

CodedForm without(CodedForm form, const char* key) {
    form.erase(key);
    return form;
}

// The purge date is 30 days after the deletion: 1,704,067,200 plus 2,592,000 seconds.
TEST(RecordsTest, DerivedValues) {
    EXPECT_DOUBLE_EQ(asset("a").megapixels(), 12.192768);
    AssetRecord narrow = asset("b");
    // A zero side gives zero megapixels; it is not raised to 1 as it is in the size estimate.
    narrow.pixelWidth = 0;
    narrow.pixelHeight = 1'000;
    EXPECT_EQ(narrow.megapixels(), 0.0);
    // 31 January 2024 00:00 UTC.
    EXPECT_EQ(DeletionReceipt(UUID::random(), kJan2024, 1, 1, true).autoPurgeDate(), Date{1'706'659'200});
    // Changing the version number means changing this check as well.
    EXPECT_EQ(ImageSignals::currentVersion, 2);
}

TEST(RecordsTest, CaseTextsRoundTripAndRejectOthers) {
    for (MediaKind kind : media_kind::allCases) EXPECT_EQ(media_kind::fromRawValue(media_kind::rawValue(kind)), kind);
    for (Decision d : decision::allCases) EXPECT_EQ(decision::fromRawValue(decision::rawValue(d)), d);
    // The trailing underscore only avoids the C++ keyword and must not reach the stored text.
    EXPECT_EQ(decision::rawValue(Decision::delete_), "delete");
    // Matching is case-sensitive.
    EXPECT_FALSE(media_kind::fromRawValue("Photo"));
    EXPECT_FALSE(decision::fromRawValue("maybe"));
}

TEST(RecordsTest, AbsentAndEmptyOptionalsDifferInEqualityAndHash) {
    const AssetRecord absent = asset("a");
    // An empty burst text is a value, so this record must not be taken for one without a burst.
    const AssetRecord empty = asset("a", "");
    EXPECT_NE(absent, empty);
    EXPECT_NE(std::hash<AssetRecord>{}(absent), std::hash<AssetRecord>{}(empty));
    EXPECT_EQ(std::hash<AssetRecord>{}(absent), std::hash<AssetRecord>{}(asset("a")));
    // The third record equals the first, so the set keeps two.
    std::unordered_set<AssetRecord> set{absent, empty, asset("a")};
    EXPECT_EQ(set.size(), 2u);
}

// Every record written to its coded form reads back equal, keys in field order.
TEST(RecordsTest, CodedFormsRoundTripWithKeysInFieldOrder) {
    const AssetRecord bare = asset("a");
    const CodedForm bareForm = encode(bare);
    EXPECT_EQ(bareForm.dump(),
              R"({"id":"a","kind":"photo","pixelWidth":4032,"pixelHeight":3024,"duration":0.0,)"
              R"("fileSize":3000000,"fileSizeIsExact":true,"isFavorite":false,"isScreenshot":false,)"
              R"("isLivePhoto":false})");
    // The creation date and the burst are absent, and their keys are left out rather than written
    // as null.
    EXPECT_EQ(bareForm.size(), 10u);
    EXPECT_EQ(decode<AssetRecord>(bareForm), bare);
    // Sets both optionals, so their keys go through the round trip too.
    const AssetRecord full = asset("b", "burst-1", kJan2024);
    EXPECT_EQ(decode<AssetRecord>(encode(full)), full);

    const ImageSignals signals("a", {0.5f, -1.25f, 3.0e-8f}, 0.75f, true, std::nullopt, 120.5, 2);
    EXPECT_EQ(decode<ImageSignals>(encode(signals)), signals);
    EXPECT_FALSE(encode(signals).contains("faceQuality"));

    const DecisionRecord unsure("a", Decision::unsure, kJan2024, kJan2024.adding(60));
    EXPECT_EQ(decode<DecisionRecord>(encode(unsure)), unsure);

    const DeletionReceipt receipt(UUID::random(), kJan2024, 3, 9'000'000, false);
    const CodedForm receiptForm = encode(receipt);
    const std::string idText = receiptForm["id"].get<std::string>();
    EXPECT_EQ(idText, receipt.id.uuidString());
    // The id must be written with upper-case hex digits.
    EXPECT_EQ(idText.find_first_of("abcdef"), std::string::npos) << idText;
    EXPECT_EQ(decode<DeletionReceipt>(receiptForm), receipt);
}

TEST(RecordsTest, ReadingFailsOnMissingKeysWrongKindsAndUnknownTexts) {
    CodedForm decisionForm = encode(DecisionRecord("a", Decision::keep, kJan2024, std::nullopt));
    // A missing resurface key is not an error; it reads as no value.
    EXPECT_EQ(decode<DecisionRecord>(decisionForm)->resurfaceAt, std::nullopt);

    const CodedForm assetForm = encode(asset("a"));
    const CodedForm signalsForm = encode(ImageSignals("a", {}, std::nullopt, false, std::nullopt, 0, 2));
    const CodedForm receiptForm = encode(DeletionReceipt(UUID::random(), kJan2024, 1, 1, true));
    // Each row but one spoils a single field of a valid form, so only that field can cause the
    // failure. Values are not converted to fit: 1.5 is not cut to a whole width, and the text
    // "true" is not a flag.
    const std::pair<const char*, bool> failures[] = {
        {"unknown decision", !decode<DecisionRecord>(changed(decisionForm, "decision", "later"))},
        {"missing decidedAt", !decode<DecisionRecord>(without(decisionForm, "decidedAt"))},
        {"unknown kind", !decode<AssetRecord>(changed(assetForm, "kind", "gif"))},
        {"fractional width", !decode<AssetRecord>(changed(assetForm, "pixelWidth", 1.5))},
        {"text flag", !decode<AssetRecord>(changed(assetForm, "isFavorite", "true"))},
        {"missing id", !decode<AssetRecord>(without(assetForm, "id"))},
        {"not an object", !decode<AssetRecord>(CodedForm::array())},
        {"print of texts", !decode<ImageSignals>(changed(signalsForm, "featurePrint", CodedForm{"x"}))},
        {"bad uuid", !decode<DeletionReceipt>(changed(receiptForm, "id", "not-a-uuid"))},
    };
    for (const auto& [what, failed] : failures) EXPECT_TRUE(failed) << what;

    CodedForm noKind = encode(asset("a"));
    noKind.erase("kind");
    const auto error = decode<AssetRecord>(noKind).error();
    // For a missing key, the path names the key itself.
    EXPECT_EQ(error.codingPath, "kind");
}

TEST(UUIDTest, TextIsUpperCaseAndParsesEitherCase) {
    const auto id = UUID::parse("123e4567-e89b-12d3-a456-426614174000");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->uuidString(), "123E4567-E89B-12D3-A456-426614174000");
    EXPECT_EQ(UUID::parse(id->uuidString()), id);
    // The hyphens are required, even with all 32 hex digits present.
    EXPECT_FALSE(UUID::parse("123e4567e89b12d3a456426614174000"));
    EXPECT_NE(UUID::random(), UUID::random());
}

}  // namespace
}  // namespace kelvo::kit
