/*
 * Checks how IntentValidator turns clean and free-space intents into a plan of junk items. The
 * tests feed it scan results, many of them small made-up ones, and look at what gets into the
 * plan, what is left out, and which question or note comes when there is nothing to plan. Item
 * sizes are often set to sit on or just past a limit, or to make one order of picking differ from
 * another. Two tests run the intents with kept path verdicts and expect the same decisions as with
 * fresh ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "KelvoIntent/intent_text.h"
#include "KelvoIntent/intent_validator.h"
#include "KelvoIntent/path_verdicts.h"
#include "KelvoIntent/tests/junk_fixture.h"

namespace kelvo::intent {
namespace {

using enum IntentContext::SafetyClass;
using testing::category;
using testing::intentOf;
using testing::item;
using testing::junkContext;
using testing::kGB;

// Leaves the context's home as it is, so tests that build their own context set home where the
// outcome depends on whose folder a path is in.
IntentValidator validator(IntentContext context = junkContext(), IntentValidator::PathRefusal refusal = {}) {
    if (!refusal) refusal = [](std::string_view) { return std::nullopt; };
    return IntentValidator(std::move(context), std::move(refusal));
}

IntentDecision clean(const IntentValidator& v, CleanTarget target) {
    Intent i = intentOf(IntentAction::clean, 0.9, "clean");
    i.target = std::move(target);
    return v.decide(i);
}

IntentDecision free_space(const IntentValidator& v, std::optional<double> gigabytes) {
    Intent i = intentOf(IntentAction::freeSpace, 0.9, "free");
    i.gigabytes = gigabytes;
    return v.decide(i);
}

IntentProposal proposal(const IntentDecision& d) {
    EXPECT_NE(d.proposal(), nullptr) << d.caseName();
    return d.proposal() ? *d.proposal() : IntentProposal{};
}

// For another kind of decision this gives the case name in parentheses, so a failed comparison
// prints what came instead and null is not read.
std::string note(const IntentDecision& d) {
    const auto* n = std::get_if<IntentDecision::Nothing>(&d.value);
    return n ? n->text : "(" + std::string(d.caseName()) + ")";
}

std::string question(const IntentDecision& d) {
    const auto* q = std::get_if<IntentClarification>(&d.value);
    return q ? q->question : "(" + std::string(d.caseName()) + ")";
}

TEST(CleanupChecks, NeedAJunkScanFirst) {
    IntentContext unscanned = junkContext();
    unscanned.junkScanned = false;
    // Both intents must give this very decision, compared whole: the question, the label and the
    // scan intent behind it. The context still has its categories, so junkScanned alone decides.
    const IntentDecision expected = IntentDecision::clarify(
        "Kelvo needs to look for junk first.", {{"Scan for junk", intentOf(IntentAction::scan, 0.9)}});
    EXPECT_EQ(clean(validator(unscanned), CleanTarget::safe()), expected);
    EXPECT_EQ(free_space(validator(unscanned), 10), expected);
    // With a scan done but no target, the validator asks instead of taking everything.
    Intent no_target = intentOf(IntentAction::clean, 0.9);
    EXPECT_EQ(question(validator().decide(no_target)), "What should Kelvo clean?");
}

TEST(CleanupChecks, TargetsTakeOnlyWhatTheirSafetyAllows) {
    struct Case {
        CleanTarget target;
        std::vector<std::string> ids;
        std::vector<std::string> warnings;
    };
    // The three targets that would cover archives name them in a warning; safe and system say
    // nothing about them.
    const std::string archives = "Left out: Xcode archives. Pick those on their page if you want them.";
    // The ids follow the order of the context, not size: simulator_caches, at 1 GB, comes after
    // the 100 MB of logs because it is appended last below.
    const Case cases[] = {
        {CleanTarget::safe(), {"xcode_derived_data", "user_caches", "user_logs", "simulator_caches"}, {}},
        {CleanTarget::recommended(),
         {"ai_models", "xcode_derived_data", "user_caches", "installers", "user_logs", "simulator_caches"},
         {archives}},
        {CleanTarget::group(IntentGroup::developer), {"ai_models", "xcode_derived_data"}, {archives}},
        {CleanTarget::group(IntentGroup::xcode), {"xcode_derived_data", "simulator_caches"}, {archives}},
        {CleanTarget::group(IntentGroup::system), {"user_caches", "installers", "user_logs", "simulator_caches"}, {}},
    };
    IntentContext context = junkContext();
    // On the System junk page here, yet still one of the Xcode files.
    context.categories.push_back(category("simulator_caches", "Simulator caches", "system", regenerates,
                                          {item("/Users/alice/Library/Developer/CoreSimulator/Caches/x", kGB)}));
    for (const Case& c : cases) {
        const IntentProposal p = proposal(clean(validator(context), c.target));
        EXPECT_EQ(p.kind, ProposalKind::clean(c.ids)) << c.ids.front();
        EXPECT_EQ(p.warnings, c.warnings);
        EXPECT_FALSE(p.needsExtraConfirmation);
        // The kind names categories and the entries name files, so the paths are checked as well:
        // a category can be in the plan while one of its items, left unselected by the scan,
        // isn't.
        for (const IntentPlanEntry& e : p.entries) {
            EXPECT_TRUE(std::find(c.ids.begin(), c.ids.end(), e.categoryID) != c.ids.end());
            EXPECT_NE(e.path, "/Users/alice/Library/Caches/com.apple.x") << "not selected by the scan";
        }
    }
}

TEST(CleanupChecks, SafeProposalTexts) {
    const IntentProposal p = proposal(clean(validator(), CleanTarget::safe()));
    // DerivedData is 4 GB in one item, the caches 3 GB in two and the logs 100 MB in one, which
    // makes the 4 items in the summary.
    const std::uint64_t total = 4 * kGB + 3 * kGB + 100'000'000;
    EXPECT_EQ(p.title, "Clean up");
    EXPECT_EQ(p.summary, "Move the safe stuff to the Trash: Xcode DerivedData, App caches and Logs (" +
                             IntentText::size(total) + ", 4 items).");
    EXPECT_EQ(p.detail, "Next you'll see every item in the review before anything moves. You can put it all back from History.");
    EXPECT_EQ(p.bytes, total);
    EXPECT_EQ(p.items, 4);
    EXPECT_EQ(p.confirmLabel, "Continue to review");
    EXPECT_EQ(p.refusedCount, 0);
    EXPECT_EQ(p.entries.front(), (IntentPlanEntry{"/Users/alice/Library/Developer/Xcode/DerivedData/App-abc", 4 * kGB,
                                                  "xcode_derived_data"}));
    EXPECT_EQ(p.intent.target, CleanTarget::safe());
}

TEST(CleanupChecks, OneNamedCategory) {
    const IntentValidator v = validator();
    // A phrase works as well as an id here: "caches" finds user_caches, and the summary uses its
    // title.
    const IntentProposal caches = proposal(clean(v, CleanTarget::category("caches")));
    EXPECT_EQ(caches.summary, "Move App caches to the Trash (" + IntentText::size(3 * kGB) + ", 2 items).");

    // The broader targets leave archives out. Named outright they are allowed, at the price of a
    // warning and an extra confirmation.
    const IntentProposal archives = proposal(clean(v, CleanTarget::category("xcode_archives")));
    EXPECT_EQ(archives.warnings, (std::vector<std::string>{
                                     "Xcode archives can be personal. Make sure you don't need these before you confirm."}));
    EXPECT_TRUE(archives.needsExtraConfirmation);

    // Asking to clean the trash counts as emptying it and gets the same refusal as that.
    EXPECT_EQ(clean(v, CleanTarget::category("trash")),
              IntentDecision::refuse(IntentValidator::refusalFor(RefusalKind::emptyTrash, "clean")));
    // The decision needs a name because advice is a reference into it. The alternative keeps the
    // target but changes the action to showPage, so it offers a look and not a move.
    const IntentDecision docker = clean(v, CleanTarget::category("docker"));
    const auto& advice = std::get<IntentRefusal>(docker.value);
    EXPECT_EQ(advice.message, "Docker disk image is advice only: Kelvo shows how big it is but doesn't move it.");
    ASSERT_EQ(advice.alternatives.size(), 1u);
    EXPECT_EQ(advice.alternatives[0].label, "Show Docker disk image");
    EXPECT_EQ(advice.alternatives[0].intent.target, CleanTarget::category("docker"));
    EXPECT_EQ(advice.alternatives[0].intent.action, IntentAction::showPage);

    // Three ways to end without a plan: a category with nothing selected, a known phrase the scan
    // found nothing for, and a word that matches no category, which is handled as if no target had
    // been given.
    EXPECT_EQ(note(clean(v, CleanTarget::category("iphone backups"))),
              "Kelvo doesn't select any of iPhone and iPad backups by default. Pick items yourself on its page if you want them gone.");
    EXPECT_EQ(note(clean(v, CleanTarget::category("npm"))), "Kelvo didn't find any package caches on this Mac.");
    EXPECT_EQ(question(clean(v, CleanTarget::category("qqq"))), "What should Kelvo clean?");

    IntentContext five;
    five.junkScanned = true;
    // Five titles match "zap widget", one more than the four choices offered, so the fifth drops
    // out. The choice targets the id w4 and not the shared words, which would bring the question
    // back.
    for (int i = 1; i <= 5; ++i) {
        five.categories.push_back(category("w" + std::to_string(i), "Zap Widget " + std::to_string(i), "system",
                                           regenerates, {item("/tmp/w" + std::to_string(i), 1)}));
    }
    const IntentDecision which = clean(validator(five), CleanTarget::category("zap widget"));
    const auto& asked = std::get<IntentClarification>(which.value);
    EXPECT_EQ(asked.question, "Which one?");
    ASSERT_EQ(asked.choices.size(), 4u);
    EXPECT_EQ(asked.choices[3].label, "Zap Widget 4");
    EXPECT_EQ(asked.choices[3].intent.target, CleanTarget::category("w4"));
}

TEST(CleanupChecks, BigPlans) {
    // Makes a plan of exactly count items and total bytes: the first item takes total - (count -
    // 1), the rest 1 byte each. For 1001 items and 20,000,000,000 bytes the first is
    // 19,999,999,000. total must be at least count - 1, or the unsigned subtraction wraps.
    auto plan = [](std::size_t count, std::uint64_t total) {
        IntentContext c;
        c.junkScanned = true;
        std::vector<IntentContext::Item> items;
        for (std::size_t i = 0; i < count; ++i) {
            items.push_back(item("/tmp/big/" + std::to_string(i), i == 0 ? total - (count - 1) : 1));
        }
        c.categories = {category("user_caches", "App caches", "system", regenerates, std::move(items))};
        return proposal(clean(validator(c), CleanTarget::safe()));
    };
    // Both limits are inclusive: 1000 items with 20,000,000,000 bytes in all is still an ordinary
    // plan.
    const IntentProposal edge = plan(1000, 20'000'000'000);
    EXPECT_TRUE(edge.warnings.empty());
    EXPECT_FALSE(edge.needsExtraConfirmation);
    // Going past either limit by one is enough, so each plan here breaks just one of the two.
    for (const IntentProposal& big : {plan(1001, 20'000'000'000), plan(1000, 20'000'000'001)}) {
        ASSERT_FALSE(big.warnings.empty());
        EXPECT_EQ(big.warnings.front(), "This is a big plan: " + IntentText::size(big.bytes) + " in " +
                                            IntentText::count(big.items, "item", "items") +
                                            ". Look through the list in the review before you confirm.");
        EXPECT_TRUE(big.needsExtraConfirmation);
    }
}

TEST(CleanupChecks, RefusedItemsAreLeftOutAndCounted) {
    IntentContext c;
    c.home = testing::kHome;
    c.junkScanned = true;
    // Three reasons leave an item out: the refusal function rejects a path, the Caches folder
    // itself is protected, and /Users/bob is another user's home. The sizes 1, 2, 4 and 8 have
    // distinct sums, so the 1 byte in the summary shows exactly which item was kept.
    c.categories = {
        category("user_caches", "App caches", "system", regenerates,
                 {item("/Users/alice/Library/Caches/a", 1), item("/Users/alice/Library/Caches/engine-says-no", 2),
                  item("/Users/alice/Library/Caches", 4)}),
        category("user_logs", "Logs", "system", regenerates, {item("/Users/bob/Library/Logs/x", 8)}),
    };
    const auto engine = [](std::string_view path) -> std::optional<std::string> {
        if (path.ends_with("engine-says-no")) return "it is a protected system or personal location";
        return std::nullopt;
    };
    const IntentProposal p = proposal(clean(validator(c, engine), CleanTarget::safe()));
    ASSERT_EQ(p.entries.size(), 1u);
    EXPECT_EQ(p.refusedCount, 3);
    // The logs lost their one item, so that category leaves the kind too, while its refusal still
    // counts toward the 3.
    EXPECT_EQ(p.kind, ProposalKind::clean({"user_caches"}));
    EXPECT_EQ(p.summary, "Move App caches to the Trash (" + IntentText::size(1) + ", 1 item).");
    EXPECT_EQ(p.warnings.back(), "3 items are left out because Kelvo's safety rules protect them.");

    c.categories.pop_back();
    // Takes out the Caches folder at index 2, which leaves one refused item to check the singular
    // "1 item is".
    c.categories[0].items.erase(c.categories[0].items.begin() + 2);
    EXPECT_EQ(proposal(clean(validator(c, engine), CleanTarget::safe())).warnings.back(),
              "1 item is left out because Kelvo's safety rules protect them.");
    // When the function refuses every path, the answer is a note and not an empty proposal.
    const auto refuse_all = [](std::string_view) -> std::optional<std::string> { return "Kelvo's engine isn't running"; };
    EXPECT_EQ(note(clean(validator(c, refuse_all), CleanTarget::safe())),
              "Kelvo's safety rules protect everything there, so there's nothing it will move.");
    // A category without items gives the same note as one whose items the scan left unselected.
    c.categories[0].items = {};
    EXPECT_EQ(note(clean(validator(c), CleanTarget::category("user_caches"))),
              "Kelvo doesn't select any of App caches by default. Pick items yourself on its page if you want them gone.");
}

TEST(CleanupChecks, KeptVerdictsDecideAlikeAndAskTheGuardOncePerPath) {
    IntentContext c;
    c.home = testing::kHome;
    c.junkScanned = true;
    c.categories = {
        category("user_caches", "App caches", "system", regenerates,
                 {item("/Users/alice/Library/Caches/a", 1), item("/Users/alice/Library/Caches/engine-says-no", 2),
                  item("/Users/alice/Library/Caches", 4)}),
        category("user_logs", "Logs", "system", regenerates, {item("/Users/alice/Library/Logs/x", 8)}),
    };
    // Counts the calls per path. The lambda holds a reference to this map and is copied into the
    // verdicts and the validators, so the map must outlive them.
    std::map<std::string, int> asked;
    const IntentValidator::PathRefusal engine = [&asked](std::string_view path) -> std::optional<std::string> {
        ++asked[std::string(path)];
        if (path.ends_with("engine-says-no")) return "it is a protected system or personal location";
        return std::nullopt;
    };
    const auto verdicts = std::make_shared<PathVerdicts>(c.home, engine);
    // These two decisions, made without kept verdicts, are the yardstick. They call engine as
    // well, hence the clear before the counting starts.
    const IntentDecision judged_clean = clean(validator(c, engine), CleanTarget::safe());
    const IntentDecision judged_free = free_space(validator(c, engine), 1);
    asked.clear();
    for (int request = 0; request < 3; ++request) {
        EXPECT_EQ(clean(IntentValidator::keeping(c, verdicts), CleanTarget::safe()), judged_clean);
        EXPECT_EQ(free_space(IntentValidator::keeping(c, verdicts), 1), judged_free);
    }
    // The protected Library folder itself never reaches the engine; the rest
    // does once each, whatever the number of requests.
    EXPECT_EQ(asked, (std::map<std::string, int>{{"/Users/alice/Library/Caches/a", 1},
                                                 {"/Users/alice/Library/Caches/engine-says-no", 1},
                                                 {"/Users/alice/Library/Logs/x", 1}}));
}

TEST(CleanupChecks, KeptVerdictsServeOnlyTheirOwnHome) {
    // Judged for Bob, Alice's folders would be another person's and refused.
    const IntentContext c = junkContext();
    // The function refuses nothing, so a refusal here could only come from judging the paths
    // against the wrong home.
    const auto elsewhere = std::make_shared<PathVerdicts>("/Users/bob", [](std::string_view) { return std::nullopt; });
    EXPECT_EQ(clean(IntentValidator::keeping(c, elsewhere), CleanTarget::safe()), clean(validator(c), CleanTarget::safe()));
    EXPECT_EQ(proposal(clean(IntentValidator::keeping(c, elsewhere), CleanTarget::safe())).refusedCount, 0);
}

TEST(CleanupChecks, FreeSpaceAmounts) {
    const IntentValidator v = validator();
    // Covers no amount, zero, a negative one, one just above 4000, NaN and infinity. NaN fails
    // every ordered comparison, so a check for "too small or too large" alone would let it
    // through.
    for (std::optional<double> asked : {std::optional<double>(), std::optional(0.0), std::optional(-1.0),
                                        std::optional(4000.5), std::optional(std::nan("")),
                                        std::optional(HUGE_VAL)}) {
        EXPECT_EQ(question(free_space(v, asked)), "How much space do you need?");
    }
    // 4000 itself is allowed, although the scan offers far less. Below 1 GB the amount is written
    // in MB, 0.3 as 300 MB.
    EXPECT_EQ(proposal(free_space(v, 4000)).title, "Free up space");
    EXPECT_TRUE(proposal(free_space(v, 0.3)).summary.starts_with("Free up 300 MB: move "));
}

TEST(CleanupChecks, FreeSpaceOffersOnlyAmountsThatFitElseTheStorageMap) {
    struct Case {
        const char* name;
        std::vector<IntentContext::Category> categories;
        std::string question;
        std::vector<std::string> labels;
    };
    const std::string asked = "How much space do you need?";
    const std::string safe = "Just the safe stuff";
    const std::string map = "Open the storage map";
    // The amounts offered follow what can be moved: 300 MB allows 100 and 250 MB, while 50 MB fits
    // none, so the storage map joins the choices. Costly items don't count as movable, so 9 GB of
    // them is the same as nothing, and the safe choice goes too.
    const std::vector<Case> cases = {
        {"15.6 GB movable", junkContext().categories, asked, {"2 GB", "5 GB", "10 GB", safe}},
        {"300 MB movable", {category("r", "Caches", "system", regenerates, {item("/tmp/r", 300'000'000)})}, asked,
         {"100 MB", "250 MB", safe}},
        {"50 MB movable", {category("r", "Caches", "system", regenerates, {item("/tmp/r", 50'000'000)})},
         "Kelvo found only " + IntentText::size(50'000'000) +
             " it's comfortable moving. The storage map shows what's big.",
         {safe, map}},
        {"nothing movable", {category("c9", "Costly", "developer", costlyToRebuild, {item("/tmp/c9", 9 * kGB)})},
         "Kelvo didn't find anything it's comfortable moving right now. The storage map shows what's big.", {map}},
    };
    for (const Case& c : cases) {
        IntentContext context;
        context.junkScanned = true;
        context.categories = c.categories;
        const IntentDecision decided = free_space(validator(context), std::nullopt);
        const auto* asking = std::get_if<IntentClarification>(&decided.value);
        ASSERT_NE(asking, nullptr) << c.name;
        EXPECT_EQ(asking->question, c.question) << c.name;
        std::vector<std::string> labels;
        for (const IntentChoice& choice : asking->choices) labels.push_back(choice.label);
        EXPECT_EQ(labels, c.labels) << c.name;
        // A label doesn't show where its choice leads, so the intent behind it is checked as well.
        if (labels.back() == map) {
            EXPECT_EQ(asking->choices.back().intent.page, IntentPage::storage) << c.name;
        }
    }
}

TEST(CleanupChecks, FreeSpacePicksGreedilyByTier) {
    // r3 is listed before r4, so a result that starts with r4 shows sorting by size. with_large
    // adds one regenerating item that covers 10 GB alone.
    auto context = [](bool with_large) {
        IntentContext c;
        c.junkScanned = true;
        c.categories = {
            category("r3", "Three", "system", regenerates, {item("/tmp/r3", 3 * kGB)}),
            category("r4", "Four", "system", regenerates, {item("/tmp/r4", 4 * kGB)}),
            category("d8", "Eight", "system", redownloads, {item("/tmp/d8", 8 * kGB)}),
            category("c9", "Costly", "developer", costlyToRebuild, {item("/tmp/c9", 9 * kGB)}),
        };
        if (with_large) c.categories.push_back(category("r15", "Fifteen", "system", regenerates, {item("/tmp/r15", 15 * kGB)}));
        return c;
    };
    // Regenerating items go first, largest first: 4 + 3 = 7 GB, still short of 10. The redownload
    // tier then adds 8, making 15. Taking 8 and 3 would come closer at 11, but the tier counts
    // before a tight fit.
    const IntentProposal mixed = proposal(free_space(validator(context(false)), 10));
    EXPECT_EQ(mixed.kind, ProposalKind::clean({"r4", "r3", "d8"}));
    EXPECT_EQ(mixed.summary, "Free up 10 GB: move Four, Three and Eight to the Trash (" + IntentText::size(15 * kGB) + ", 3 items).");
    EXPECT_TRUE(mixed.warnings.empty());
    // The 15 GB item leads the first tier and reaches 10 GB at once, so picking stops there.
    EXPECT_EQ(proposal(free_space(validator(context(true)), 10)).kind, ProposalKind::clean({"r15"}));

    // Asking for 20 GB takes the same three items and ends 5 GB short. The costly 9 GB would close
    // the gap but stays out, and a warning tells of the shortfall instead.
    const IntentProposal short_of = proposal(free_space(validator(context(false)), 20));
    EXPECT_EQ(short_of.kind, ProposalKind::clean({"r4", "r3", "d8"}));
    EXPECT_EQ(short_of.warnings, (std::vector<std::string>{"Kelvo found " + IntentText::size(15 * kGB) +
                                                           " it's comfortable moving, short of 20 GB. The storage map shows what else is big."}));

    IntentContext costly;
    costly.junkScanned = true;
    // Neither costly nor personal items are used to free space, so 10 GB of them still ends in a
    // note.
    costly.categories = {category("c9", "Costly", "developer", costlyToRebuild, {item("/tmp/c9", 9 * kGB)}),
                         category("p1", "Personal", "system", personal, {item("/tmp/p1", kGB)})};
    EXPECT_EQ(note(free_space(validator(costly), 5)),
              "Kelvo didn't find anything it's comfortable moving right now. The storage map shows what's big.");
}

}  // namespace
}  // namespace kelvo::intent
