#pragma once
// Checks an intent against a snapshot of the application's state and answers
// with exactly one decision. Changes nothing; built fresh for each decision.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "KelvoIntent/intent.h"
#include "KelvoIntent/intent_context.h"
#include "KelvoIntent/intent_decision.h"

namespace kelvo::intent {

class PathVerdicts;

class IntentValidator {
public:
    // The application's own path guard: a reason when it will not touch the
    // absolute path, nothing when it may. Safe to call from any thread.
    using PathRefusal = std::function<std::optional<std::string>(std::string_view)>;
    // Rewords a text of the validator's own (never a name, path or rule name,
    // which go in afterwards); none keeps the texts as they are.
    using Wording = std::function<std::string(std::string_view)>;

    static constexpr std::uint64_t bigPlanBytes = 20'000'000'000;
    static constexpr std::int64_t bigPlanItems = 1000;
    static constexpr double minimumConfidence = 0.55;
    static constexpr double maximumGigabytes = 4000;

    // Category groups counted as developer categories: "developer", "ai".
    static const std::unordered_set<std::string>& developerGroups();

    struct Resolution {
        enum class Case { found, ambiguous, knownButAbsent, none };
        Case kind = Case::none;
        // Into the validator's context. found: one; ambiguous: best first.
        std::vector<const IntentContext::Category*> categories;
        std::string id;                                   // knownButAbsent
    };

    IntentValidator(IntentContext context, PathRefusal refusal, Wording wording = {})
        : context(std::move(context)), refusal(std::move(refusal)), wording(std::move(wording)) {}
    // Items' paths are judged through `verdicts`, kept between requests; it
    // holds the guard, and serves while its home is the context's.
    static IntentValidator keeping(IntentContext context, std::shared_ptr<PathVerdicts> verdicts, Wording wording = {});

    // The warning a proposal carries when the request ran past what is read.
    static constexpr std::string_view unreadRestWarning =
        "Kelvo read only the first 2,000 characters of the request and left out the rest.";

    IntentDecision decide(const Intent& intent) const;

    // The refusal of a kind of harmful request, with its alternatives.
    static IntentRefusal refusalFor(RefusalKind kind, std::string_view utterance);
    // A category's display name from the phrase table, else the id itself.
    static std::string knownName(std::string_view id);

    Resolution resolveCategory(std::string_view name) const;
    IntentDecision clarifyClean() const;
    IntentDecision showPage(const Intent& intent) const;

    IntentDecision clean(const Intent& intent) const;
    IntentDecision freeSpace(const Intent& intent) const;
    // The categories point into `context`.
    IntentDecision cleanProposal(const Intent& intent, const std::vector<const IntentContext::Category*>& categories,
                                 const std::string& label, const std::vector<std::string>& warnings, bool extra,
                                 std::optional<std::uint64_t> goalBytes) const;

    IntentDecision uninstall(const Intent& intent) const;
    IntentDecision quarantine(const Intent& intent) const;
    IntentDecision restore(const Intent& intent) const;

    // True when an item at `path` must stay where it is.
    bool refusesItem(std::string_view path) const;

    // One of the validator's own texts as `wording` has it.
    std::string say(std::string_view text) const;
    // A refusal of `refusalFor` (fixed texts only) through `wording`.
    IntentRefusal worded(IntentRefusal refusal) const;

    IntentContext context;
    PathRefusal refusal;
    Wording wording;
    std::shared_ptr<PathVerdicts> verdicts;  // none: each path judged on each request

private:
    // `decide` without the warning about an unread rest.
    IntentDecision decideRead(const Intent& intent) const;
};

}  // namespace kelvo::intent
