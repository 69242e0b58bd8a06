/*
 * Checks how IntentValidator answers uninstall, quarantine and restore intents, plus its knownName
 * lookup. The tests build an IntentContext by hand, wrap it in a validator and read the decision
 * back as a question, a refusal, a proposal or a note. Some feed a choice back through decide, as
 * a follow-up answer would be, to show that it settles the question. Many expectations compare
 * whole sentences, so a changed wording in the validator has to be changed here too.
 */
#include <gtest/gtest.h>

#include "KelvoIntent/intent_text.h"
#include "KelvoIntent/intent_validator.h"
#include "KelvoIntent/tests/junk_fixture.h"

namespace kelvo::intent {
namespace {

using testing::intentOf;
using testing::kGB;
using App = IntentContext::App;
using Finding = IntentContext::Finding;
using Batch = IntentContext::Batch;

// Contexts passed here get the same home, which decides whose folders count as the user's own and
// which paths shorten to "~". An empty refusal function is replaced by one that refuses nothing,
// so a refusal then comes from the validator's own checks.
IntentValidator validator(IntentContext context, IntentValidator::PathRefusal refusal = {}) {
    if (!refusal) refusal = [](std::string_view) { return std::nullopt; };
    context.home = testing::kHome;
    return IntentValidator(std::move(context), std::move(refusal));
}

// Setting appsLoaded makes an empty list mean that no apps were found, which the first check in
// Questions relies on.
IntentValidator with_apps(std::vector<App> apps, IntentValidator::PathRefusal refusal = {}) {
    IntentContext c;
    c.apps = std::move(apps);
    c.appsLoaded = true;
    return validator(std::move(c), std::move(refusal));
}

// Setting malwareScanned tells an empty list of findings from a scan that hasn't run; the two get
// different answers.
IntentValidator with_findings(std::vector<Finding> findings) {
    IntentContext c;
    c.findings = std::move(findings);
    c.malwareScanned = true;
    return validator(std::move(c));
}

IntentDecision uninstall(const IntentValidator& v, std::optional<std::string> name) {
    Intent i = intentOf(IntentAction::uninstall, 0.9, "uninstall");
    i.appName = std::move(name);
    return v.decide(i);
}

IntentDecision quarantine(const IntentValidator& v, std::optional<std::string> name) {
    Intent i = intentOf(IntentAction::quarantine, 0.9, "quarantine");
    i.findingName = std::move(name);
    return v.decide(i);
}

std::vector<std::string> labels(const std::vector<IntentChoice>& choices) {
    std::vector<std::string> out;
    for (const IntentChoice& c : choices) out.push_back(c.label);
    return out;
}

// Returns a copy because callers pass a temporary decision, which is gone after the full
// expression. For another kind of decision it records a failure with the case name and returns an
// empty value instead of reading through null.
IntentClarification asked(const IntentDecision& d) {
    const auto* q = std::get_if<IntentClarification>(&d.value);
    EXPECT_NE(q, nullptr) << d.caseName();
    return q ? *q : IntentClarification{};
}

IntentRefusal refused(const IntentDecision& d) {
    const auto* r = std::get_if<IntentRefusal>(&d.value);
    EXPECT_NE(r, nullptr) << d.caseName();
    return r ? *r : IntentRefusal{};
}

IntentProposal proposed(const IntentDecision& d) {
    EXPECT_NE(d.proposal(), nullptr) << d.caseName();
    return d.proposal() ? *d.proposal() : IntentProposal{};
}

// The list isn't in size order, so the expected choices show the sorting: 500, 300 and 200 MB are
// offered and the 100 MB Zoom.us drops out. Two names start with "Zoom" to give near ties.
const std::vector<App> kApps = {
    {"Zoom", "/Applications/zoom.us.app", 300'000'000},
    {"Zoom.us", "/Applications/Zoom.us.app", 100'000'000},
    {"Visual Studio Code", "/Applications/Visual Studio Code.app", 500'000'000},
    {"Slack", "/Applications/Slack.app", 200'000'000},
};

TEST(UninstallCheck, Questions) {
    EXPECT_EQ(uninstall(with_apps({}), "Zoom"), IntentDecision::nothing(
        "Kelvo hasn't found any apps it can uninstall. Apple's own apps aren't listed."));
    // A name of blanks counts as no name, so the answer is a question, not a failed match.
    const IntentClarification unnamed = asked(uninstall(with_apps(kApps), " \t "));
    EXPECT_EQ(unnamed.question, "Which app?");
    EXPECT_EQ(labels(unnamed.choices),
              (std::vector<std::string>{"Visual Studio Code", "Zoom", "Slack", "Open the Uninstaller"}));
    EXPECT_EQ(unnamed.choices[0].intent.appName, "Visual Studio Code");
    EXPECT_EQ(asked(uninstall(with_apps({kApps[3], kApps[0]}), std::nullopt)).choices.size(), 3u);

    // "zoo" scores 0.8625 for Zoom and 0.825 for Zoom.us: a near tie.
    EXPECT_EQ(labels(asked(uninstall(with_apps(kApps), "zoo")).choices),
              (std::vector<std::string>{"Zoom", "Zoom.us", "Open the Uninstaller"}));
    // "vis" scores 0.778 for Visual Studio Code alone: asked whether it is meant.
    const IntentClarification meant = asked(uninstall(with_apps(kApps), "vis"));
    EXPECT_EQ(meant.question, "Did you mean Visual Studio Code?");
    EXPECT_EQ(labels(meant.choices), (std::vector<std::string>{"Visual Studio Code", "Open the Uninstaller"}));
    const IntentClarification none = asked(uninstall(with_apps(kApps), "qqq"));
    EXPECT_EQ(none.question, "No installed app matches “qqq”.");
    EXPECT_EQ(labels(none.choices), (std::vector<std::string>{"Open the Uninstaller"}));
}

TEST(UninstallCheck, ExactMatchWinsOverNearTies) {
    // "zoom" scores 1.0 for Zoom and 0.9 for Zoom.us.
    const IntentProposal p = proposed(uninstall(with_apps(kApps), "zoom"));
    // The kind carries the bundle path, since a name can fit two apps. The intent is rewritten
    // from the typed "zoom" to the app's own name.
    EXPECT_EQ(p.kind, ProposalKind::uninstall("/Applications/zoom.us.app"));
    EXPECT_EQ(p.intent.appName, "Zoom");
    EXPECT_EQ(p.title, "Uninstall");
    EXPECT_EQ(p.summary, "Uninstall Zoom: move the app (" + IntentText::size(300'000'000) +
                             ") and the files it left behind to the Trash.");
    EXPECT_EQ(p.detail, "Next you'll see the review with every file. If Zoom is open, Kelvo asks before quitting it. "
                        "You can put it back from History.");
    EXPECT_EQ(p.items, 1);
    EXPECT_TRUE(p.warnings.empty());
    EXPECT_EQ(p.confirmLabel, "Continue to review");
}

// Equal names make the label add the parent folder, with the home folder shortened to "~". The
// chosen intent must hold more than the name, or deciding it would ask the same question again.
TEST(UninstallCheck, TwoAppsOfOneNameAreToldApartByFolder) {
    const IntentValidator v = with_apps({{"Zoom", "/Applications/Zoom.app", 1}, {"Zoom", "/Users/alice/Applications/Zoom.app", 2}});
    const IntentClarification which = asked(uninstall(v, "Zoom"));
    EXPECT_EQ(which.question, "Which app?");
    EXPECT_EQ(labels(which.choices),
              (std::vector<std::string>{"Zoom (/Applications)", "Zoom (~/Applications)", "Open the Uninstaller"}));
    // Picking the second choice proposes exactly that app, not the first of the name.
    const IntentProposal second = proposed(v.decide(which.choices[1].intent));
    EXPECT_EQ(second.kind, ProposalKind::uninstall("/Users/alice/Applications/Zoom.app"));
    EXPECT_EQ(second.intent.appName, "Zoom");
}

TEST(UninstallCheck, RefusalsAndBigApps) {
    // The bundle check goes by the end of the path as written: a trailing slash or an upper-case
    // ".APP" fails it.
    EXPECT_EQ(refused(uninstall(with_apps({{"Tool", "/opt/tool/Tool.app/", 1}}), "Tool")).message,
              "Kelvo only uninstalls app bundles, and Tool isn't one.");
    EXPECT_EQ(refused(uninstall(with_apps({{"Tool", "/Applications/Tool.APP", 1}}), "Tool")).message,
              "Kelvo only uninstalls app bundles, and Tool isn't one.");
    // The default refusal function lets this path through, so the answer comes from the
    // validator's own check against the home folder.
    const IntentRefusal other_user = refused(uninstall(with_apps({{"Tool", "/Users/bob/Applications/Tool.app", 1}}), "Tool"));
    EXPECT_EQ(other_user.message, "Kelvo won't uninstall Tool: it belongs to another user.");
    EXPECT_EQ(labels(other_user.alternatives), (std::vector<std::string>{"Open the Uninstaller"}));
    // The function's text goes after the colon and the full stop is added there, so a reason comes
    // without one.
    const auto no_engine = [](std::string_view) -> std::optional<std::string> { return "Kelvo's engine isn't running"; };
    EXPECT_EQ(refused(uninstall(with_apps({{"Tool", "/Applications/Tool.app", 1}}, no_engine), "Tool")).message,
              "Kelvo won't uninstall Tool: Kelvo's engine isn't running.");

    // The limit is inclusive: exactly 20 * kGB passes without a warning, and one byte more brings
    // both the warning and the extra confirmation.
    const IntentProposal edge = proposed(uninstall(with_apps({{"Big", "/Applications/Big.app", 20 * kGB}}), "Big"));
    EXPECT_TRUE(edge.warnings.empty());
    EXPECT_FALSE(edge.needsExtraConfirmation);
    const IntentProposal big = proposed(uninstall(with_apps({{"Big", "/Applications/Big.app", 20 * kGB + 1}}), "Big"));
    EXPECT_EQ(big.warnings, (std::vector<std::string>{"Big is big (" + IntentText::size(20 * kGB + 1) +
                                                      "). Check the review carefully."}));
    EXPECT_TRUE(big.needsExtraConfirmation);
}

// A wording that marks every "Mac" it is given: templates pass it, names and
// the engine's reasons go in afterwards untouched.
TEST(Wording, TemplatesOnlyNeverNamesOrReasons) {
    // "Mac" stands in the app name, the paths, the rule name and the refusal reason, so a wording
    // applied to a finished sentence instead of its template would show up as "computer" in the
    // result.
    IntentContext c;
    c.home = testing::kHome;
    c.apps = {{"Mac Mouse Fix", "/Applications/Mac Mouse Fix.app", 1}};
    c.appsLoaded = true;
    c.findings = {{"/tmp/Mac Helper.pkg", "Mac_Rule"}};
    c.malwareScanned = true;
    const auto reason = [](std::string_view) -> std::optional<std::string> { return "the Mac keeps it"; };
    const auto marks = [](std::string_view text) {
        std::string out(text);
        // The search resumes after the 8 letters of "computer". It is case-sensitive and doesn't
        // hit "macOS", which gets its own loop below.
        for (auto at = out.find("Mac"); at != std::string::npos; at = out.find("Mac", at + 8)) out.replace(at, 3, "computer");
        for (auto at = out.find("macOS"); at != std::string::npos; at = out.find("macOS", at + 5)) out.replace(at, 5, "Linux");
        return out;
    };
    const IntentValidator worded(c, reason, marks);
    EXPECT_EQ(refused(uninstall(worded, "Mac Mouse Fix")).message, "Kelvo won't uninstall Mac Mouse Fix: the Mac keeps it.");
    // The refusal function is empty here, not one that returns nullopt, and a proposal is still
    // expected.
    const IntentProposal held = proposed(quarantine(IntentValidator(c, {}, marks), "Mac Helper"));
    EXPECT_EQ(held.summary, "Quarantine Mac Helper, which matched “Mac_Rule”.");
    EXPECT_NE(held.detail.find("Linux asks once more"), std::string::npos);
    Intent settings = intentOf(IntentAction::refuse, 0.95, "x");
    settings.refusal = RefusalKind::securitySettings;
    const IntentRefusal refusal = refused(worded.decide(settings));
    EXPECT_TRUE(refusal.message.starts_with("Kelvo doesn't change the system's security settings")) << refusal.message;
    IntentContext none;
    none.home = testing::kHome;
    none.appsLoaded = true;
    EXPECT_EQ(IntentValidator(none, {}, marks).decide(intentOf(IntentAction::uninstall, 0.9, "uninstall x")),
              IntentDecision::nothing("Kelvo hasn't found any apps it can uninstall. Apple's own apps aren't listed."));
    // Without a wording every text stays as written.
    EXPECT_NE(proposed(quarantine(with_findings(c.findings), "Mac Helper")).detail.find("macOS asks once more"), std::string::npos);
}

TEST(QuarantineCheck, QuestionsAndNotes) {
    IntentContext unscanned;
    // Without a scan there is no telling whether "Evil" was found, so the answer offers a scan
    // instead of saying that nothing matched.
    const IntentClarification first = asked(quarantine(validator(unscanned), "Evil"));
    EXPECT_EQ(first.question, "Kelvo needs to scan for malware first.");
    EXPECT_EQ(labels(first.choices), (std::vector<std::string>{"Scan for malware"}));
    EXPECT_EQ(quarantine(with_findings({}), "Evil"),
              IntentDecision::nothing("The last malware scan found nothing to quarantine."));

    // Five findings meet four choices, so Eps is dropped. The labels leave out the extension, as
    // in "Alpha.pkg" to "Alpha".
    const std::vector<Finding> five = {{"/tmp/a/Alpha.pkg", "R1"}, {"/tmp/b/Beta", "R2"}, {"/tmp/c/Gamma.app", "R3"},
                                       {"/tmp/d/Delta", "R4"}, {"/tmp/e/Eps", "R5"}};
    const IntentClarification which = asked(quarantine(with_findings(five), std::nullopt));
    EXPECT_EQ(which.question, "Which finding?");
    EXPECT_EQ(labels(which.choices), (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Delta"}));
    // A name without a match still offers findings to pick from, unlike the uninstall question,
    // which then suggests no app.
    const IntentClarification nothing = asked(quarantine(with_findings(five), "qqq"));
    EXPECT_EQ(nothing.question, "Nothing the scan found matches “qqq”.");
    EXPECT_EQ(nothing.choices.size(), 4u);
    // A rule name counts as well as the file name.
    EXPECT_EQ(proposed(quarantine(with_findings({{"/tmp/x/Setup.pkg", "MacStealer"}, {"/tmp/y/Other", "R"}}), "macstealer")).kind,
              ProposalKind::quarantine("/tmp/x/Setup.pkg"));
}

TEST(QuarantineCheck, ProposalAndProtectedFinding) {
    // A single finding needs no name and is proposed without asking. The file name loses its
    // extension, but the dot in the rule name stays.
    const IntentProposal p = proposed(quarantine(with_findings({{"/tmp/x/Setup.pkg", "Evil.Rule"}}), std::nullopt));
    EXPECT_EQ(p.kind, ProposalKind::quarantine("/tmp/x/Setup.pkg"));
    EXPECT_EQ(p.title, "Quarantine");
    EXPECT_EQ(p.summary, "Quarantine Setup, which matched “Evil.Rule”.");
    EXPECT_EQ(p.detail, "Kelvo moves it out of the way so it can't run. You can put it back from the Quarantine list. "
                        "macOS asks once more before it moves.");
    EXPECT_EQ(p.bytes, 0u);
    EXPECT_EQ(p.items, 1);
    EXPECT_EQ(p.confirmLabel, "Continue");

    // The refusal function allows this path, so it is the validator itself that protects /usr/bin,
    // even for a file the scan flagged.
    const IntentRefusal r = refused(quarantine(with_findings({{"/usr/bin/evil", "R"}}), std::nullopt));
    EXPECT_EQ(r.message, "Kelvo can't quarantine evil: it is a protected system or personal location.");
    EXPECT_EQ(labels(r.alternatives), (std::vector<std::string>{"Open the Security check"}));
}

TEST(QuarantineCheck, TwoFindingsOfOneNameCanBeChosen) {
    const IntentValidator v = with_findings({{"/Users/alice/Downloads/Setup.pkg", "Evil"},
                                             {"/Users/alice/Desktop/old/Setup.pkg", "Evil"}});
    // Both files reduce to "Setup" and share a rule, so the folder is what tells them apart.
    const IntentClarification which = asked(quarantine(v, "Setup"));
    EXPECT_EQ(which.question, "Which one?");
    EXPECT_EQ(labels(which.choices), (std::vector<std::string>{"Setup (~/Downloads)", "Setup (~/Desktop/old)"}));
    // Before, the choice named "Setup" again and the question came back forever.
    EXPECT_EQ(proposed(v.decide(which.choices[1].intent)).kind,
              ProposalKind::quarantine("/Users/alice/Desktop/old/Setup.pkg"));
}

TEST(RestoreCheck, NewestBatchWithItemsLeft) {
    IntentContext c;
    // The last number is what is left to put back, and the proposal counts 3 items from it, not
    // the 9 before the size. The newest batch has 0 left and is passed over. The next two share a
    // date, and the one listed first is expected.
    c.batches = {
        {"aaaaaaaaaaaaaaaa", 1'800'000'000, 4, 10, 0},
        {"bbbbbbbbbbbbbbbb", 1'700'000'000, 9, 2'500'000'000, 3},
        {"cccccccccccccccc", 1'700'000'000, 1, 5, 1},
        {"dddddddddddddddd", 1'600'000'000, 2, 7, 2},
    };
    const IntentProposal p = proposed(validator(c).decide(intentOf(IntentAction::restore)));
    EXPECT_EQ(p.kind, ProposalKind::restore("bbbbbbbbbbbbbbbb"));
    EXPECT_EQ(p.title, "Put back");
    // 1,700,000,000 seconds is 22:13:20 UTC on 14 November 2023, so this text needs the process to
    // run in UTC with a US English locale. The escape is the narrow no-break space that ICU puts
    // before PM.
    EXPECT_EQ(p.summary, "Put back 3 items from the cleanup on Nov 14, 2023, 10:13\u202fPM (" +
                             IntentText::size(2'500'000'000) + ").");
    EXPECT_EQ(p.detail, "They go back where they were. Anything already emptied from the Trash can't come back.");
    EXPECT_EQ(p.bytes, 2'500'000'000u);
    EXPECT_EQ(p.items, 3);
    EXPECT_EQ(p.confirmLabel, "Put back");

    // With the spent batch alone, the answer is a note and not a proposal to put back zero items.
    c.batches = {{"aaaaaaaaaaaaaaaa", 1'800'000'000, 4, 10, 0}};
    EXPECT_EQ(validator(c).decide(intentOf(IntentAction::restore)),
              IntentDecision::nothing("There's nothing in History to put back."));
}

TEST(KnownName, FirstPhraseCapitalisedOrTheIdItself) {
    // A known id gives a readable name; one without phrases, such as custom_x, comes back
    // unchanged.
    EXPECT_EQ(IntentValidator::knownName("user_caches"), "App caches");
    EXPECT_EQ(IntentValidator::knownName("docker"), "Docker");
    EXPECT_EQ(IntentValidator::knownName("custom_x"), "custom_x");
}

}  // namespace
}  // namespace kelvo::intent
