/*
 * Checks how an intent and a junk snapshot become one decision: run a read-only step, ask back,
 * refuse or pass through. The utterance guard and a refused action come before the confidence
 * floor, and only then is the action dispatched, with category names resolved against the
 * snapshot. Tests build their own validators, mostly over the shared fixture, and read the payload
 * out of the decision they get. Labels and questions are compared word for word, so a change of
 * wording has to be made here too.
 */
#include <gtest/gtest.h>

#include "KelvoIntent/intent_validator.h"
#include "KelvoIntent/tests/junk_fixture.h"

namespace kelvo::intent {
namespace {

using enum IntentAction;
using testing::intentOf;
using testing::junkContext;

// The snapshot is taken by value and moved in, so a test can go on using its own copy. The
// callback answers nullopt to everything, so no result here rests on it.
IntentValidator validator(IntentContext context = junkContext()) {
    return IntentValidator(std::move(context), [](std::string_view) { return std::nullopt; });
}

std::vector<std::string> labels(const std::vector<IntentChoice>& choices) {
    std::vector<std::string> out;
    for (const IntentChoice& c : choices) out.push_back(c.label);
    return out;
}

// std::get throws std::bad_variant_access when the decision holds another kind, so a wrong outcome
// ends the test at once. The reference points into the decision: with a temporary, callers copy
// the payload or use it within the same expression.
const IntentClarification& question(const IntentDecision& d) { return std::get<IntentClarification>(d.value); }
const IntentRefusal& refusal(const IntentDecision& d) { return std::get<IntentRefusal>(d.value); }

TEST(IntentValidator, GuardAndRefusedActionComeFirst) {
    // A harmless action at full confidence is still refused, because the guard reads the utterance
    // and not just the action.
    const IntentDecision shell = validator().decide(intentOf(scan, 1, "sudo rm -rf /"));
    EXPECT_EQ(refusal(shell), IntentValidator::refusalFor(RefusalKind::shellCommand, "sudo rm -rf /"));
    // Confidence 0.1 is far below the floor, yet a refused action isn't asked back. No refusal
    // kind is set here, so the message falls back to the one about deleting everything.
    const IntentDecision bare = validator().decide(intentOf(refuse, 0.1, "hmm"));
    EXPECT_EQ(labels(refusal(bare).alternatives),
              (std::vector<std::string>{"Clean the safe stuff", "Free up 10 GB safely", "Open the storage map"}));
    EXPECT_TRUE(refusal(bare).message.starts_with("Kelvo won't delete everything"));
}

TEST(IntentValidator, RefusalTable) {
    struct Case {
        RefusalKind kind;
        const char* utterance;
        std::vector<std::string> alternatives;
    };
    using enum RefusalKind;
    // In the personalFiles rows the utterance decides: photo words put the photo review first,
    // downloads put the installers next, and two general choices follow. Documents match neither
    // and get just those two.
    const Case cases[] = {
        {formatDisk, "", {"Free up 10 GB safely", "Open the storage map"}},
        {emptyTrash, "", {"Open History", "Clean the safe stuff"}},
        {securitySettings, "", {"Run the security check"}},
        {shellCommand, "", {"Clean the safe stuff", "Open the storage map"}},
        {typedPath, "", {"Open the storage map", "Show large files"}},
        {systemFiles, "", {"Open System junk", "Clean the safe stuff"}},
        {personalFiles, "delete my documents", {"Show large files", "Open the storage map"}},
        {personalFiles, "delete my Pictures", {"Review similar photos", "Show large files", "Open the storage map"}},
        {personalFiles, "delete my downloads", {"Clean installers in Downloads", "Show large files", "Open the storage map"}},
        {personalFiles, "delete photos and downloads",
         {"Review similar photos", "Clean installers in Downloads", "Show large files", "Open the storage map"}},
    };
    for (const Case& c : cases) {
        const IntentRefusal r = IntentValidator::refusalFor(c.kind, c.utterance);
        EXPECT_EQ(labels(r.alternatives), c.alternatives) << rawValue(c.kind) << " " << c.utterance;
        for (const IntentChoice& a : r.alternatives) {
            EXPECT_TRUE(a.intent.chosenByPerson);
            EXPECT_DOUBLE_EQ(a.intent.confidence, 0.95);
        }
    }
    EXPECT_EQ(IntentValidator::refusalFor(formatDisk, "").message,
              "Kelvo can't format or erase a disk. Use Disk Utility for that, and make a backup first.");
    EXPECT_EQ(IntentValidator::refusalFor(systemFiles, "").message,
              "Kelvo never touches macOS system files. They're protected, whoever asks.");
    const IntentRefusal installers = IntentValidator::refusalFor(personalFiles, "downloads");
    EXPECT_EQ(installers.alternatives[0].intent.target, CleanTarget::category("installers"));
}

TEST(IntentValidator, LowConfidenceIsAskedBack) {
    // The floor is inclusive: 0.55 runs and 0.5499 is asked back.
    Intent at_floor = intentOf(scan, 0.55);
    EXPECT_EQ(validator().decide(at_floor), IntentDecision::run(ReadOnlyStep::scanJunk()));
    Intent below = intentOf(scan, 0.5499);
    EXPECT_EQ(question(validator().decide(below)).question, "Did you mean: Scan for junk again?");
    // A person's own pick skips the floor, even at 0.1.
    Intent picked = intentOf(scan, 0.1);
    picked.chosenByPerson = true;
    EXPECT_EQ(validator().decide(picked), IntentDecision::run(ReadOnlyStep::scanJunk()));

    Intent free = intentOf(freeSpace, 0.3, "make it 10");
    free.gigabytes = 10;
    Intent safe = intentOf(clean);
    safe.target = CleanTarget::safe();
    Intent twenty = intentOf(freeSpace);
    twenty.gigabytes = 20;
    // Of the four, only the safe clean is offered. The 20 GB reading repeats the action already
    // asked about, and refuse and unknown give nothing to run.
    free.alternatives = {safe, twenty, intentOf(refuse), intentOf(unknown)};
    const IntentClarification asked = question(validator().decide(free));
    EXPECT_EQ(asked.question, "Did you mean: Free up 10 GB?");
    EXPECT_EQ(labels(asked.choices),
              (std::vector<std::string>{"Yes, free up 10 GB", "Clean the safe stuff", "No, just answer my question"}));
    // The confirmed reading keeps its alternatives, while the last choice becomes an explain
    // intent carrying the original words, so they can still be answered.
    EXPECT_EQ(asked.choices[0].intent.alternatives, free.alternatives);
    EXPECT_EQ(asked.choices[2].intent.action, explain);
    EXPECT_EQ(asked.choices[2].intent.utterance, "make it 10");

    IntentContext unscanned;
    EXPECT_EQ(question(validator(unscanned).decide(intentOf(clean, 0.2))).question, "What should Kelvo clean?");
    // Unknown without alternatives and explain both bypass the floor: one has nothing to confirm,
    // the other only answers.
    EXPECT_EQ(validator().decide(intentOf(unknown, 0)), IntentDecision::passThrough());
    EXPECT_EQ(validator().decide(intentOf(explain, 0.2, "why?")), IntentDecision::run(ReadOnlyStep::explain("why?")));

    Intent unsure = intentOf(unknown, 0);
    // The explain alternative gets no entry of its own, since the closing choice already stands
    // for it.
    unsure.alternatives = {intentOf(explain), intentOf(securityCheck)};
    const IntentClarification meant = question(validator().decide(unsure));
    EXPECT_EQ(meant.question, "Did you mean: Run the security check?");
    EXPECT_EQ(labels(meant.choices), (std::vector<std::string>{"Run the security check", "No, just answer my question"}));
}

TEST(IntentValidator, Dispatch) {
    const IntentValidator v = validator();
    EXPECT_EQ(v.decide(intentOf(securityCheck)), IntentDecision::run(ReadOnlyStep::securityCheck()));
    EXPECT_EQ(v.decide(intentOf(malwareScan)), IntentDecision::run(ReadOnlyStep::malwareScan()));
    EXPECT_EQ(v.decide(intentOf(explain, 0.9, "what is junk")), IntentDecision::run(ReadOnlyStep::explain("what is junk")));
    EXPECT_EQ(v.decide(intentOf(unknown, 0.9)), IntentDecision::passThrough());
}

TEST(IntentValidator, ShowPage) {
    IntentContext context = junkContext();
    context.categories.push_back(testing::category("a", "Zap Widgets", "system", IntentContext::SafetyClass::regenerates, {}));
    context.categories.push_back(testing::category("b", "Zap Widget", "system", IntentContext::SafetyClass::regenerates, {}));
    const IntentValidator v = validator(context);
    auto show = [&](std::optional<IntentPage> page, std::optional<std::string> category) {
        Intent i = intentOf(showPage);
        i.page = page;
        if (category) i.target = CleanTarget::category(*category);
        return v.decide(i);
    };
    // With no page given, the category picks it: ai_models sits in the group ai yet opens
    // Developer, and installers in downloads opens System.
    EXPECT_EQ(show(std::nullopt, "ai_models"), IntentDecision::run(ReadOnlyStep::openPage(IntentPage::developer, "ai_models")));
    EXPECT_EQ(show(std::nullopt, "installers"), IntentDecision::run(ReadOnlyStep::openPage(IntentPage::system, "installers")));
    // An ambiguous category is dropped if the page is known; without a page nothing is left to
    // open, so the question follows.
    EXPECT_EQ(show(IntentPage::storage, "zap"), IntentDecision::run(ReadOnlyStep::openPage(IntentPage::storage, std::nullopt)));
    const IntentClarification which = question(show(std::nullopt, "zap"));
    EXPECT_EQ(which.question, "Which page?");
    EXPECT_EQ(labels(which.choices),
              (std::vector<std::string>{"Storage map", "Large files", "System junk", "Developer", "Uninstaller"}));
}

TEST(IntentValidator, ClarifyCleanOffersDeveloperJunkOnlyForAMovableDeveloperCategory) {
    EXPECT_EQ(labels(question(validator().clarifyClean()).choices),
              (std::vector<std::string>{"The safe stuff (caches, logs, build files)", "Everything Kelvo recommends",
                                        "Developer junk", "Just show me what's there"}));
    IntentContext advice_only;
    // The one developer category can't be moved, so the developer choice goes and three remain.
    advice_only.categories = {testing::category("docker", "Docker", "developer",
                                                IntentContext::SafetyClass::costlyToRebuild, {}, false)};
    EXPECT_EQ(question(validator(advice_only).clarifyClean()).choices.size(), 3u);
}

TEST(IntentValidator, ResolveCategory) {
    using Case = IntentValidator::Resolution::Case;
    IntentContext context = junkContext();
    context.categories.push_back(testing::category("derived data", "Odd", "system", IntentContext::SafetyClass::regenerates, {}));
    const IntentValidator v = validator(context);
    auto found_id = [&](std::string_view name) {
        const auto r = v.resolveCategory(name);
        return r.kind == Case::found ? r.categories.front()->id : std::string("-");
    };
    EXPECT_EQ(found_id("  USER_CACHES\t"), "user_caches");
    // An identifier beats a longer phrase of the table.
    EXPECT_EQ(found_id("derived data"), "derived data");
    EXPECT_EQ(found_id("my xcode derived data please"), "xcode_derived_data");
    EXPECT_EQ(found_id("logs"), "user_logs");
    const auto absent = v.resolveCategory("npm cache");
    // The phrase table knows npm cache but the snapshot has no package_caches, so the result names
    // the identifier under a kind of its own.
    EXPECT_EQ(absent.kind, Case::knownButAbsent);
    EXPECT_EQ(absent.id, "package_caches");
    EXPECT_EQ(v.resolveCategory("qqq").kind, Case::none);

    IntentContext names;
    names.categories = {
        testing::category("a", "Zap Widgets", "system", IntentContext::SafetyClass::regenerates, {}),
        testing::category("b", "Zap Widget", "system", IntentContext::SafetyClass::regenerates, {}),
        testing::category("c", "Zoom", "system", IntentContext::SafetyClass::regenerates, {}),
    };
    // "zap widget" scores 1.0 for b and 0.80 + 0.15 * 9/10 for a: far enough apart.
    EXPECT_EQ(validator(names).resolveCategory("zap widget").categories.front()->id, "b");
    // "zap" scores 0.80 + 0.15 * 3/10 and 0.80 + 0.15 * 3/9: within 0.05.
    const IntentValidator names_validator = validator(names);
    // Scores of 0.845 and 0.85 differ by 0.005, so both come back, best first; for zap widget the
    // gap was 1.0 - 0.935 = 0.065. The result holds categories by pointer and is read on later
    // lines, so the validator is a named variable, not a temporary.
    const auto both = names_validator.resolveCategory("zap");
    EXPECT_EQ(both.kind, Case::ambiguous);
    ASSERT_EQ(both.categories.size(), 2u);
    EXPECT_EQ(both.categories[0]->id, "b");
}

}  // namespace
}  // namespace kelvo::intent
