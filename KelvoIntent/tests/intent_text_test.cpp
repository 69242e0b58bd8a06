/*
 * Pins down the wording a person reads and the small value types that carry a decision. The first
 * tests feed strings, sizes and lists to the text helpers and compare exact output; the next ones
 * check choices, decisions and step labels; the last checks the sums and names taken from a
 * snapshot. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "KelvoIntent/intent_context.h"
#include "KelvoIntent/intent_decision.h"
#include "KelvoIntent/intent_text.h"
#include "KelvoIntent/tests/intent_test_support.h"
#include "KelvoMacCore/format.h"

namespace kelvo::intent {
namespace {

using testing::intentOf;

TEST(IntentText, Display) {
    struct Case {
        std::string text;
        int limit;
        std::string expected;
    };
    // The limit counts the ellipsis: 31 letters at limit 30 become 29 and the ellipsis. It also
    // counts an accented letter as one, so a, b, c, d, é and the ellipsis fill a limit of 6.
    const Case cases[] = {
        {std::string(30, 'a'), 30, std::string(30, 'a')},
        {std::string(31, 'a'), 30, std::string(29, 'a') + "…"},
        {" \t\n\r\n ", 30, ""},
        {"a\tb\n\nc", 30, "a b c"},
        {"  Visual   Studio\u2028Code  ", 30, "Visual Studio Code"},
        // The cut never parts a letter from its accent: "é" as e + U+0301.
        {"abcde\u0301fgh", 6, "abcde\u0301…"},
        // A zero-width joiner is a format character: the family falls apart.
        {"\U0001F468\u200D\U0001F469", 30, "\U0001F468 \U0001F469"},
        {"soft\u00ADhyphen", 30, "soft hyphen"},
    };
    for (const Case& c : cases) EXPECT_EQ(IntentText::display(c.text, c.limit), c.expected) << c.text;
}

TEST(IntentText, Gigabytes) {
    struct Case {
        double value;
        std::string expected;
    };
    // The unit is picked before rounding: 0.9996 is below 1, so it becomes 999.6 MB and prints as
    // 1000 MB rather than 1 GB. Whole values lose their decimal.
    const Case cases[] = {
        {1, "1 GB"},      {0.9996, "1000 MB"}, {1.05, "1.1 GB"}, {0.25, "250 MB"},
        {0.0004, "0 MB"}, {2.5, "2.5 GB"},     {4000, "4000 GB"},
        // Far beyond any integer type: written in full, never cast.
        {1e30, "1000000000000000019884624838656 GB"},
    };
    for (const Case& c : cases) EXPECT_EQ(IntentText::gigabytes(c.value), c.expected) << c.value;
}

TEST(IntentText, SizeAndCountAreTheMacCoreFormatters) {
    EXPECT_EQ(IntentText::size(0), "0 KB");
    EXPECT_TRUE(IntentText::size(1).starts_with("≤"));
    // Compared with the shared formatter instead of fixed text, from 1 up to the largest 64-bit
    // value, so both must change together.
    for (std::uint64_t n : {1ULL, 1'234'567ULL, 18'446'744'073'709'551'615ULL}) {
        EXPECT_EQ(IntentText::size(n), kelvo::format::upTo(n));
    }
    EXPECT_EQ(IntentText::count(1, "item", "items"), "1 item");
    EXPECT_EQ(IntentText::count(0, "item", "items"), "0 items");
    // Only exactly 1 takes the singular; -1 takes the plural like 0.
    EXPECT_EQ(IntentText::count(-1, "item", "items"), "-1 items");
    EXPECT_EQ(IntentText::count(1234, "item", "items"), kelvo::format::count(1234, "item", "items"));
}

TEST(IntentText, List) {
    EXPECT_EQ(IntentText::list({}), "nothing");
    EXPECT_EQ(IntentText::list({"a"}), "a");
    EXPECT_EQ(IntentText::list({"a", "b"}), "a and b");
    EXPECT_EQ(IntentText::list({"a", "b", "c"}), "a, b and c");
    // Up to three names are written out; from four on, two are named and the rest counted, so four
    // names give 2 more.
    EXPECT_EQ(IntentText::list({"a", "b", "c", "d"}), "a, b and 2 more");
    EXPECT_EQ(IntentText::list({"a", "b", "c", "d", "e"}), "a, b and 3 more");
}

// The constructor marks the intent as picked and lifts 0.3 to 0.95, but leaves 0.99 alone: it's a
// floor, not a fixed value.
TEST(IntentDecision, ChoicesAreThePersonsPickWithAtLeast95) {
    const IntentChoice low("x", intentOf(IntentAction::scan, 0.3));
    EXPECT_TRUE(low.intent.chosenByPerson);
    EXPECT_DOUBLE_EQ(low.intent.confidence, 0.95);
    EXPECT_DOUBLE_EQ(IntentChoice("x", intentOf(IntentAction::scan, 0.99)).intent.confidence, 0.99);
}

TEST(IntentDecision, ProposalOnlyForConfirmAndEqualityByPayload) {
    const IntentDecision others[] = {
        IntentDecision::run(ReadOnlyStep::scanJunk()), IntentDecision::clarify("?", {}),
        IntentDecision::refuse({"no", {}}), IntentDecision::nothing("n"), IntentDecision::passThrough(),
    };
    for (const IntentDecision& d : others) EXPECT_EQ(d.proposal(), nullptr) << d.caseName();
    IntentProposal p;
    p.warnings = {"a"};
    const IntentDecision one = IntentDecision::confirm(p);
    ASSERT_NE(one.proposal(), nullptr);
    EXPECT_TRUE(one.proposal()->requiresConfirmation());
    p.warnings = {"b"};
    // Both decisions are confirmations, so only the differing warnings can make them unequal.
    EXPECT_NE(one, IntentDecision::confirm(p));
    EXPECT_EQ(IntentDecision::passThrough(), IntentDecision::passThrough());
}

TEST(IntentDecision, StepLabels) {
    EXPECT_EQ(ReadOnlyStep::openPage(IntentPage::storage, "user_caches").label(), "Opened Storage map");
    EXPECT_EQ(ReadOnlyStep::explain("why").label(), "Asking Sidekick");
    EXPECT_EQ(ReadOnlyStep::scanJunk().label(), "Scanning for junk");
    EXPECT_EQ(ReadOnlyStep::securityCheck().label(), "Running the security check");
    EXPECT_EQ(ReadOnlyStep::malwareScan().label(), "Scanning for malware");
}

TEST(IntentContext, CategorySumsFindingNamesAndVocabulary) {
    using testing::item;
    IntentContext::Category empty{"e", "Empty", "system", IntentContext::SafetyClass::regenerates, true, {}};
    EXPECT_EQ(empty.bytes(), 0u);
    EXPECT_EQ(empty.selectedBytes(), 0u);
    EXPECT_TRUE(empty.selectedItems().empty());
    IntentContext::Category mixed = empty;
    // Just one of the three is selected: 5 + 7 + 11 gives 23 bytes in all, but 7 selected.
    mixed.items = {item("/a", 5, false), item("/b", 7, true), item("/c", 11, false)};
    EXPECT_EQ(mixed.bytes(), 23u);
    EXPECT_EQ(mixed.selectedBytes(), 7u);
    ASSERT_EQ(mixed.selectedItems().size(), 1u);

    // A name is the last path component without its last extension; a trailing slash is ignored,
    // and archive.tar.gz loses only .gz.
    const std::pair<const char*, const char*> names[] = {
        {"/Users/a/Downloads/Setup.pkg", "Setup"}, {"/Applications/Tool.app/", "Tool"},
        {"/tmp/README", "README"},                 {"/tmp/archive.tar.gz", "archive.tar"},
    };
    for (const auto& [path, name] : names) EXPECT_EQ((IntentContext::Finding{path, "r"}.name()), name);

    IntentContext context;
    context.categories = {{"My_ID", "Old Stuff", "system", IntentContext::SafetyClass::personal, false, {}}};
    context.apps = {{"Zoom", "/Applications/Zoom.app", 0}, {"Zoom", "/Users/a/Applications/Zoom.app", 0}};
    context.findings = {{"/tmp/Setup.pkg", "Rule"}};
    const IntentVocabulary v(context);
    EXPECT_EQ(v.categories, (std::vector<IntentVocabulary::CategoryName>{{"My_ID", "Old Stuff"}}));
    // Two installed copies keep two entries; equal names aren't merged.
    EXPECT_EQ(v.apps, (std::vector<std::string>{"Zoom", "Zoom"}));
    EXPECT_EQ(v.findings, (std::vector<std::string>{"Setup"}));
    EXPECT_TRUE(IntentVocabulary(IntentContext{}).categories.empty());
}

}  // namespace
}  // namespace kelvo::intent
