/*
 * Covers the intent as plain data: the raw text of its enums, the label shown for it, its
 * equality, and its stored JSON form. Intents are built with intentOf and then have fields set
 * directly. The JSON tests write with toJson and read with intentFromJson, which gives either an
 * intent or an error text, and those texts are compared word for word. Labels are compared in full
 * as well, so rewording one means changing its row here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "KelvoIntent/intent.h"
#include "KelvoIntent/intent_json.h"
#include "KelvoIntent/tests/intent_test_support.h"

namespace kelvo::intent {
namespace {

using testing::intentOf;

// Loops over the lists of all values, so a new value is covered as soon as it is added to its
// list.
TEST(IntentModel, RawValuesReadBackAndUnknownTextsReadAsNothing) {
    for (IntentAction a : kAllActions) EXPECT_EQ(fromRaw<IntentAction>(rawValue(a)), a);
    for (IntentPage p : kAllPages) EXPECT_EQ(fromRaw<IntentPage>(rawValue(p)), p);
    for (RefusalKind k : kAllRefusalKinds) EXPECT_EQ(fromRaw<RefusalKind>(rawValue(k)), k);
    // Near misses are not corrected: neither an underscored spelling nor a capital letter is
    // accepted.
    EXPECT_EQ(fromRaw<IntentAction>("show_page"), std::nullopt);
    EXPECT_EQ(fromRaw<IntentPage>("Apps"), std::nullopt);

    // Counts the actions that change something, so an action added to or taken from that set fails
    // here until the number is updated on purpose.
    int changing = 0;
    for (IntentAction a : kAllActions) changing += changesSomething(a) ? 1 : 0;
    EXPECT_EQ(changing, 5);
    EXPECT_TRUE(changesSomething(IntentAction::restore));
    EXPECT_FALSE(changesSomething(IntentAction::refuse));
}

TEST(IntentModel, Labels) {
    // Builds an intent for the action, lets `set` adjust it in place, and returns its label, so
    // each row shows just the fields that matter to it.
    auto with = [](IntentAction a, auto&& set) {
        Intent i = intentOf(a);
        set(i);
        return i.label();
    };
    // Leaves the intent as intentOf made it, to show the label used when details are missing.
    auto none = [](Intent&) {};
    // Longer than a label has room for: the 60 letters come out as the first 39 and an ellipsis,
    // 40 characters in all.
    const std::string sixty(60, 'x');
    struct Case {
        std::string label;
        std::string expected;
    };
    // An action with no detail falls back to a general phrase, and a detail makes it specific.
    // Sizes use decimal units: 0.25 GB reads as 250 MB, not 256. A whole number drops its
    // decimals, so 12 gives "12 GB" while 2.5 keeps "2.5 GB". A page together with a category
    // target shows the category and not the page.
    const Case cases[] = {
        {Intent::unknown("", IntentSource::local).label(), "Ask Sidekick"},
        {with(IntentAction::scan, none), "Scan for junk again"},
        {with(IntentAction::showPage, none), "Open page"},
        {with(IntentAction::showPage, [](Intent& i) { i.page = IntentPage::apps; }), "Open Uninstaller"},
        {with(IntentAction::showPage,
              [](Intent& i) {
                  i.page = IntentPage::storage;
                  i.target = CleanTarget::category("user_caches");
              }),
         "Show user_caches"},
        {with(IntentAction::clean, none), "Clean up"},
        {with(IntentAction::clean, [](Intent& i) { i.target = CleanTarget::group(IntentGroup::xcode); }),
         "Clean Xcode files"},
        {with(IntentAction::clean, [](Intent& i) { i.target = CleanTarget::group(IntentGroup::developer); }),
         "Clean developer junk"},
        {with(IntentAction::clean, [&](Intent& i) { i.target = CleanTarget::category(sixty); }),
         "Clean " + std::string(39, 'x') + "…"},
        {with(IntentAction::clean, [](Intent& i) { i.target = CleanTarget::safe(); }), "Clean the safe stuff"},
        {with(IntentAction::clean, [](Intent& i) { i.target = CleanTarget::recommended(); }),
         "Clean everything Kelvo recommends"},
        {with(IntentAction::freeSpace, none), "Free up space"},
        {with(IntentAction::freeSpace, [](Intent& i) { i.gigabytes = 0.25; }), "Free up 250 MB"},
        {with(IntentAction::freeSpace, [](Intent& i) { i.gigabytes = 12; }), "Free up 12 GB"},
        {with(IntentAction::freeSpace, [](Intent& i) { i.gigabytes = 2.5; }), "Free up 2.5 GB"},
        {with(IntentAction::uninstall, none), "Uninstall an app"},
        {with(IntentAction::uninstall, [](Intent& i) { i.appName = "Zoom"; }), "Uninstall Zoom"},
        {with(IntentAction::quarantine, none), "Quarantine a finding"},
        {with(IntentAction::securityCheck, none), "Run the security check"},
        {with(IntentAction::malwareScan, none), "Scan for malware"},
        {with(IntentAction::restore, none), "Put back the last cleanup"},
        {with(IntentAction::explain, none), "Ask Sidekick"},
        {with(IntentAction::refuse, none), "Not something Kelvo does"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.label, c.expected);
}

TEST(IntentModel, EqualityComparesEveryFieldAndTheOrderOfAlternatives) {
    Intent a = intentOf(IntentAction::clean);
    Intent b = a;
    // The one difference between the two, so this flag alone has to make them unequal.
    b.chosenByPerson = true;
    EXPECT_NE(a, b);
    a.alternatives = {intentOf(IntentAction::scan), intentOf(IntentAction::restore)};
    // Copying again removes the earlier difference in chosenByPerson; after the swap, only the
    // order of the alternatives differs.
    b = a;
    std::swap(b.alternatives[0], b.alternatives[1]);
    EXPECT_NE(a, b);
}

// Nests three levels, outer, inner and a clean intent, so writing and reading have to recurse
// beyond the first list of alternatives.
TEST(IntentModel, StoredFormRoundTripsWithNestedAlternatives) {
    Intent inner = intentOf(IntentAction::showPage, 0.4, "x");
    inner.target = CleanTarget::category("docker");
    Intent outer = intentOf(IntentAction::freeSpace, 0.5, "free 2 gb");
    outer.gigabytes = 2.5;
    outer.appName = "Zoom";
    outer.refusal = RefusalKind::typedPath;
    outer.source = IntentSource::onDevice;
    outer.chosenByPerson = true;
    inner.alternatives = {intentOf(IntentAction::clean)};
    // Has to come before inner is put into outer below, because that copies inner and later
    // changes would not reach the copy.
    inner.alternatives[0].target = CleanTarget::group(IntentGroup::xcode);
    outer.alternatives = {inner};

    const nlohmann::json stored = toJson(outer);
    // A target is stored as an object with one key naming its case, and the value it carries sits
    // under "_0". Stored intents depend on this shape.
    EXPECT_EQ(stored["alternatives"][0]["alternatives"][0]["target"], nlohmann::json::parse(R"({"group":{"_0":"xcode"}})"));
    EXPECT_EQ(stored["source"], "onDevice");
    EXPECT_EQ(intentFromJson(stored), outer);

    const Intent bare = intentOf(IntentAction::scan);
    const nlohmann::json bare_stored = toJson(bare);
    // Empty optionals are left out and not written as null, but an empty list of alternatives is
    // still written.
    EXPECT_FALSE(bare_stored.contains("page"));
    EXPECT_FALSE(bare_stored.contains("target"));
    EXPECT_TRUE(bare_stored.contains("alternatives"));
    EXPECT_EQ(intentFromJson(bare_stored), bare);
}

TEST(IntentModel, StoredFormReadingErrors) {
    const auto read = [](const char* text) { return intentFromJson(nlohmann::json::parse(text)); };
    // The end of a stored intent with its required keys, without the closing brace, so each row
    // can put its own action and target in front.
    const std::string rest = R"("confidence":1,"source":"local","utterance":"","chosenByPerson":false,"alternatives":[])";
    // Null optionals read as absent.
    auto ok = read((R"({"action":"scan","page":null,"target":null,)" + rest + "}").c_str());
    // Stops the test here on an error, since the next line reads through the result.
    ASSERT_TRUE(ok.has_value());
    EXPECT_FALSE(ok->page.has_value());

    struct Case {
        std::string json;
        std::string error;
    };
    // A target needs exactly one key, so two keys and none give the same message. An unknown key
    // or value is quoted in the error, along with the field it belongs to. A missing required key
    // is an error naming that key, unlike the null optionals above.
    const Case cases[] = {
        {R"({"action":"scan","target":{"safe":{},"recommended":{}},)" + rest + "}",
         "Invalid number of keys found, expected one."},
        {R"({"action":"scan","target":{},)" + rest + "}", "Invalid number of keys found, expected one."},
        {R"({"action":"scan","target":{"everything":{}},)" + rest + "}", "\"everything\" is not a clean target"},
        {R"({"action":"Scan",)" + rest + "}", "\"Scan\" is not a valid value for \"action\""},
        {R"({"action":"scan","target":{"group":{"_0":"apps"}},)" + rest + "}",
         "\"apps\" is not a valid value for \"group\""},
        {R"({"confidence":1,"source":"local","utterance":"","chosenByPerson":false,"alternatives":[]})",
         "missing key \"action\""},
        {R"({"action":"scan","confidence":1,"source":"local","utterance":"","alternatives":[]})",
         "missing key \"chosenByPerson\""},
    };
    for (const Case& c : cases) {
        auto result = read(c.json.c_str());
        // error() may be called only when there is no value, so a row that reads successfully has
        // to end the test first.
        ASSERT_FALSE(result.has_value()) << c.json;
        EXPECT_EQ(result.error(), c.error);
    }
}

}  // namespace
}  // namespace kelvo::intent
