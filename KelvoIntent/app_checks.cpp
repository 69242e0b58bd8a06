// The validator's checks of uninstall, quarantine and restore requests.
#include <algorithm>

#include "KelvoIntent/fuzzy.h"
#include "KelvoIntent/graphemes.h"
#include "KelvoIntent/intent_guard.h"
#include "KelvoIntent/intent_text.h"
#include "KelvoIntent/intent_validator.h"
#include "KelvoIntent/offered_intent.h"
#include "KelvoIntent/phrase_tables.h"
#include "KelvoMacCore/format.h"
#include "KelvoMacCore/locale_date.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::intent {

namespace {

using App = IntentContext::App;
using Finding = IntentContext::Finding;

// Fuzzy scores decide in steps: an app below 0.7 is no match, a lone match from 0.7 up to 0.78 is
// only suggested, and from 0.78 it is taken. Findings start at 0.78, so they have no suggesting
// step.
constexpr double kAppFloor = 0.7;
constexpr double kFindingFloor = 0.78;
// Matches less than this far behind the best count as equally likely: with a best of 0.95, 0.86 is
// a near tie and 0.84 is not.
constexpr double kNearTie = 0.1;
constexpr double kExact = 1.0;
constexpr double kSingleMatch = 0.78;
constexpr std::size_t kMatchChoices = 4;
constexpr std::size_t kUnnamedAppChoices = 3;
constexpr std::size_t kFindingChoices = 4;

// Closes the lists of app choices, and stands alone when no app matches or a protected one is
// refused.
IntentChoice uninstaller() { return {"Open the Uninstaller", offeredPage(IntentPage::apps)}; }
IntentChoice security_page() { return {"Open the Security check", offeredPage(IntentPage::security)}; }

// Trailing slashes go first, or the last component would come out empty and the app would be its
// own parent: "/Applications/Foo.app/" gives "/Applications". The size test keeps a lone "/"
// whole.
std::string parent_folder(std::string_view path, std::string_view home) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // A slash at position 0 means the parent is the root, which substr(0, 0) would turn into an
    // empty string. A path without a slash is shown whole, since npos as a length takes
    // everything.
    const auto slash = path.rfind('/');
    const std::string_view parent = slash == 0 ? std::string_view("/") : path.substr(0, slash);
    return IntentText::display(kelvo::format::path(parent, home), 30);
}

// One choice per subject. Where two labels would read the same (two apps or
// findings of one name), each says its folder and names its subject by full
// path, so picking it picks exactly that one.
struct Subject {
    std::string name;
    // Must be the exact string the validator compares with: the path of an app, the item of a
    // finding.
    std::string path;
};

// make_intent puts a name or a path into the same field of the intent. uninstall() and
// quarantine() compare that field with the paths before they score it as a name, so both forms
// lead back to their subject.
template <typename MakeIntent>
std::vector<IntentChoice> subject_choices(const std::vector<Subject>& subjects, std::string_view home,
                                          MakeIntent make_intent) {
    std::vector<std::string> labels;
    // Repeats are looked for among the labels as displayed, so two different names that display()
    // makes alike get their folders too.
    for (const Subject& s : subjects) labels.push_back(IntentText::display(s.name, 40));
    std::vector<IntentChoice> out;
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const bool repeated = std::count(labels.begin(), labels.end(), labels[i]) > 1;
        if (repeated) {
            out.emplace_back(labels[i] + " (" + parent_folder(subjects[i].path, home) + ")",
                             make_intent(subjects[i].path));
        } else {
            // The intent carries the full name, not the label, which display() may have altered.
            out.emplace_back(labels[i], make_intent(subjects[i].name));
        }
    }
    return out;
}

std::vector<IntentChoice> app_choices(const std::vector<const App*>& apps, std::string_view home) {
    std::vector<Subject> subjects;
    for (const App* a : apps) subjects.push_back({a->name, a->path});
    return subject_choices(subjects, home, [](std::string name) {
        Intent i = offered(IntentAction::uninstall);
        i.appName = std::move(name);
        return i;
    });
}

std::vector<IntentChoice> finding_choices(const std::vector<const Finding*>& findings, std::string_view home) {
    std::vector<Subject> subjects;
    for (const Finding* f : findings) subjects.push_back({f->name(), f->item});
    return subject_choices(subjects, home, [](std::string name) {
        Intent i = offered(IntentAction::quarantine);
        i.findingName = std::move(name);
        return i;
    });
}

template <typename T>
struct Scored {
    double score;
    // Points into the context's own list, so it is good only while that list stays unchanged.
    const T* subject;
};

// Sorted best first (stable); the best and the near ties, at most `limit`.
template <typename T>
std::vector<const T*> best_and_near_ties(const std::vector<Scored<T>>& matches, std::size_t limit) {
    std::vector<const T*> out;
    // front() needs at least one match; both callers return earlier when there is none.
    const double best = matches.front().score;
    for (const auto& m : matches) {
        // As the list is sorted best first, the limit drops the weakest of the near ties.
        if (out.size() == limit) break;
        if (out.empty() || best - m.score < kNearTie) out.push_back(m.subject);
    }
    return out;
}

}  // namespace

// Settles which app is meant, then whether it may go, and only then builds the proposal. The name
// is compared with the exact paths first and scored as a name second; where doubt remains, the
// answer is a question with choices.
IntentDecision IntentValidator::uninstall(const Intent& intent) const {
    if (context.apps.empty()) {
        return IntentDecision::nothing(say("Kelvo hasn't found any apps it can uninstall. Apple's own apps aren't listed."));
    }
    // An absent name and one made of blanks are treated alike: both lead to the question below.
    const std::string name = intent.appName ? trimmedHorizontal(*intent.appName) : std::string();
    if (name.empty()) {
        std::vector<const App*> by_size;
        for (const App& a : context.apps) by_size.push_back(&a);
        // Largest first; apps of equal size keep the context's order.
        std::stable_sort(by_size.begin(), by_size.end(), [](const App* a, const App* b) { return a->bytes > b->bytes; });
        // The test matters: resize() on a shorter list would pad it with null pointers, which
        // app_choices() would then dereference.
        if (by_size.size() > kUnnamedAppChoices) by_size.resize(kUnnamedAppChoices);
        std::vector<IntentChoice> choices = app_choices(by_size, context.home);
        choices.push_back(uninstaller());
        return IntentDecision::clarify(say("Which app?"), std::move(choices));
    }

    const App* app = nullptr;
    for (const App& a : context.apps) {
        if (a.path == name) app = &a;  // a choice that named the app by its path
    }
    if (!app) {
        std::vector<Scored<App>> matches;
        for (const App& a : context.apps) {
            const double s = Fuzzy::score(name, a.name);
            if (s >= kAppFloor) matches.push_back({s, &a});
        }
        std::stable_sort(matches.begin(), matches.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
        if (matches.empty()) {
            return IntentDecision::clarify(say("No installed app matches “") + IntentText::display(name, 40) + "”.",
                                           {uninstaller()});
        }
        const std::vector<const App*> near = best_and_near_ties(matches, kMatchChoices);
        const double best = matches.front().score;
        // Two apps of the same name both score 1.0: only the person can tell them apart.
        const bool same_name = matches.size() > 1 && matches[1].score >= kExact;
        // An exact match beats its near ties unless a second app is exact too. So 0.9 beside 0.85
        // asks, 1.0 beside 0.95 takes the first, and 1.0 beside 1.0 asks.
        if ((best < kExact || same_name) && near.size() > 1) {
            std::vector<IntentChoice> choices = app_choices(near, context.home);
            choices.push_back(uninstaller());
            return IntentDecision::clarify(say("Which app?"), std::move(choices));
        }
        // A best score this low gets here only without a near tie, so a lone 0.74 is offered as a
        // suggestion instead of being acted on.
        if (best < kSingleMatch) {
            std::vector<IntentChoice> choices = app_choices({matches.front().subject}, context.home);
            choices.push_back(uninstaller());
            return IntentDecision::clarify(say("Did you mean ") + IntentText::display(matches.front().subject->name, 40) + "?",
                                           std::move(choices));
        }
        app = matches.front().subject;
    }

    const std::string n = IntentText::display(app->name, 40);
    // The suffix is compared exactly, case included, and before the guards are asked.
    if (!app->path.ends_with(".app")) {
        return IntentDecision::refuse({say("Kelvo only uninstalls app bundles, and ") + n + say(" isn't one."), {}});
    }
    // The guard speaks first; the refusal callback, where one is set, is asked only when the guard
    // has no objection, so one reason at most is shown.
    std::optional<std::string> reason = IntentGuard::protectedReason(app->path, context.home);
    if (!reason && refusal) reason = refusal(app->path);
    if (reason) return IntentDecision::refuse({say("Kelvo won't uninstall ") + n + ": " + *reason + ".", {uninstaller()}});

    // Strictly above the limit. The one flag both adds the warning and demands the extra
    // confirmation, so the two can't disagree.
    const bool big = app->bytes > bigPlanBytes;
    IntentProposal p;
    p.kind = ProposalKind::uninstall(app->path);
    p.intent = intent;
    // Whatever was typed, or the path a choice carried, gives way here to the app's listed name.
    p.intent.appName = app->name;
    p.title = say("Uninstall");
    p.summary = say("Uninstall ") + n + say(": move the app (") + IntentText::size(app->bytes) +
                say(") and the files it left behind to the Trash.");
    p.detail = say("Next you'll see the review with every file. If ") + n +
               say(" is open, Kelvo asks before quitting it. You can put it back from History.");
    p.bytes = app->bytes;
    p.items = 1;
    if (big) p.warnings.push_back(n + say(" is big (") + IntentText::size(app->bytes) + say("). Check the review carefully."));
    p.needsExtraConfirmation = big;
    p.confirmLabel = say("Continue to review");
    return IntentDecision::confirm(std::move(p));
}

IntentDecision IntentValidator::quarantine(const Intent& intent) const {
    // Tested before the empty list of findings, because without a scan an empty list doesn't mean
    // that nothing was found.
    if (!context.malwareScanned) {
        return IntentDecision::clarify(say("Kelvo needs to scan for malware first."),
                                       {{say("Scan for malware"), offered(IntentAction::malwareScan)}});
    }
    if (context.findings.empty()) return IntentDecision::nothing(say("The last malware scan found nothing to quarantine."));
    // Kept in the context's order, for the questions where no score ranks the findings.
    std::vector<const Finding*> first_four;
    for (const Finding& f : context.findings) {
        if (first_four.size() < kFindingChoices) first_four.push_back(&f);
    }

    const Finding* finding = nullptr;
    if (intent.findingName && !intent.findingName->empty()) {
        const std::string& name = *intent.findingName;
        for (const Finding& f : context.findings) {
            if (f.item == name) finding = &f;  // a choice that named the finding by its path
        }
        if (!finding) {
            std::vector<Scored<Finding>> matches;
            for (const Finding& f : context.findings) {
                // A finding can be asked for by its name or by the rule it matched; the better of
                // the two scores counts.
                const double s = std::max(Fuzzy::score(name, f.name()), Fuzzy::score(name, f.rule));
                if (s >= kFindingFloor) matches.push_back({s, &f});
            }
            std::stable_sort(matches.begin(), matches.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
            if (matches.empty()) {
                return IntentDecision::clarify(
                    say("Nothing the scan found matches “") + IntentText::display(name, 40) + "”.",
                    finding_choices(first_four, context.home));
            }
            const std::vector<const Finding*> near = best_and_near_ties(matches, kMatchChoices);
            if (near.size() > 1) return IntentDecision::clarify(say("Which one?"), finding_choices(near, context.home));
            // A match without a near tie is taken as it is: it has already passed 0.78, the score
            // at which a lone app is taken too.
            finding = matches.front().subject;
        }
    } else if (context.findings.size() == 1) {
        // With a single finding, a request that names none can mean no other.
        finding = &context.findings.front();
    } else {
        return IntentDecision::clarify(say("Which finding?"), finding_choices(first_four, context.home));
    }

    // Stands after all three ways of settling the finding, so a path carried by a choice is held
    // to the same rule as a typed name.
    if (auto reason = IntentGuard::protectedReason(finding->item, context.home)) {
        return IntentDecision::refuse({say("Kelvo can't quarantine ") + IntentText::display(finding->name(), 60) + ": " +
                                           *reason + ".",
                                       {security_page()}});
    }
    IntentProposal p;
    p.kind = ProposalKind::quarantine(finding->item);
    p.intent = intent;
    p.title = say("Quarantine");
    p.summary = say("Quarantine ") + IntentText::display(finding->name(), 40) + say(", which matched “") +
                IntentText::display(finding->rule, 40) + "”.";
    p.detail = say("Kelvo moves it out of the way so it can't run. You can put it back from the Quarantine list. "
                   "macOS asks once more before it moves.");
    p.items = 1;
    p.confirmLabel = say("Continue");
    return IntentDecision::confirm(std::move(p));
}

IntentDecision IntentValidator::restore(const Intent& intent) const {
    const IntentContext::Batch* pick = nullptr;
    for (const IntentContext::Batch& b : context.batches) {
        // Batches with nothing left to put back are passed over, so an older one with 3 restorable
        // items wins over a newer one with none. On equal dates the one listed first stays.
        if (b.restorable >= 1 && (!pick || b.date > pick->date)) pick = &b;
    }
    if (!pick) return IntentDecision::nothing(say("There's nothing in History to put back."));
    IntentProposal p;
    p.kind = ProposalKind::restore(pick->id);
    p.intent = intent;
    p.title = say("Put back");
    p.summary = say("Put back ") + IntentText::count(pick->restorable, "item", "items") + say(" from the cleanup on ") +
                maccore::localeDateTime(pick->date) + " (" + IntentText::size(pick->bytes) + ").";
    p.detail = say("They go back where they were. Anything already emptied from the Trash can't come back.");
    p.bytes = pick->bytes;
    p.items = pick->restorable;
    p.confirmLabel = say("Put back");
    return IntentDecision::confirm(std::move(p));
}

// Gives a category a readable name from its first phrase, even when the scan didn't list it. An id
// without phrases comes back as it stands, so the caller always has something to show.
std::string IntentValidator::knownName(std::string_view id) {
    const Phrases* phrases = phraseTables().phrasesOf(id);
    if (!phrases || phrases->empty()) return std::string(id);
    const std::string& first = phrases->front();
    // Upper-casing a lower-case first letter: the table's phrases are ASCII.
    std::string out = first;
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

}  // namespace kelvo::intent
