#pragma once
// The validator's answer to an intent, and the records it carries: the
// read-only step, the proposal a person confirms, the choices of a question
// or a refusal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "KelvoIntent/intent.h"

namespace kelvo::intent {

struct ReadOnlyStep {
    enum class Case { openPage, explain, scanJunk, securityCheck, malwareScan };

    static ReadOnlyStep openPage(IntentPage page, std::optional<std::string> categoryID);
    static ReadOnlyStep explain(std::string utterance);
    static ReadOnlyStep scanJunk() { return of(Case::scanJunk); }
    static ReadOnlyStep securityCheck() { return of(Case::securityCheck); }
    static ReadOnlyStep malwareScan() { return of(Case::malwareScan); }

    Case kind = Case::scanJunk;
    IntentPage page{};                      // openPage
    std::optional<std::string> categoryID;  // openPage
    std::string utterance;                  // explain

    // The line shown once the step has started ("Opened Storage map").
    std::string label() const;
    bool operator==(const ReadOnlyStep&) const = default;

private:
    static ReadOnlyStep of(Case kind) {
        ReadOnlyStep s;
        s.kind = kind;
        return s;
    }
};

struct IntentPlanEntry {
    std::string path;
    std::uint64_t bytes = 0;
    std::string categoryID;
    bool operator==(const IntentPlanEntry&) const = default;
};

struct ProposalKind {
    enum class Case { clean, uninstall, quarantine, restore };

    static ProposalKind clean(std::vector<std::string> categoryIDs) { return {Case::clean, std::move(categoryIDs), {}}; }
    static ProposalKind uninstall(std::string appPath) { return {Case::uninstall, {}, std::move(appPath)}; }
    static ProposalKind quarantine(std::string findingPath) { return {Case::quarantine, {}, std::move(findingPath)}; }
    static ProposalKind restore(std::string batchID) { return {Case::restore, {}, std::move(batchID)}; }

    Case kind = Case::clean;
    std::vector<std::string> categoryIDs;  // clean
    std::string subject;                   // appPath, findingPath or batchID

    bool operator==(const ProposalKind&) const = default;
};

struct IntentProposal {
    ProposalKind kind;
    Intent intent;
    std::string title;
    std::string summary;
    std::string detail;
    std::uint64_t bytes = 0;
    std::int64_t items = 0;
    std::vector<std::string> warnings;
    bool needsExtraConfirmation = false;
    std::string confirmLabel;
    std::int64_t refusedCount = 0;
    std::vector<IntentPlanEntry> entries;

    bool requiresConfirmation() const { return true; }
    bool operator==(const IntentProposal&) const = default;
};

// One offered choice. Its intent is marked as the person's pick, with a
// confidence of at least 0.95. Its label is its identity among its siblings.
struct IntentChoice {
    IntentChoice(std::string label, Intent intent);

    std::string label;
    Intent intent;
    bool operator==(const IntentChoice&) const = default;
};

struct IntentClarification {
    std::string question;
    std::vector<IntentChoice> choices;
    bool operator==(const IntentClarification&) const = default;
};

struct IntentRefusal {
    std::string message;
    std::vector<IntentChoice> alternatives;
    bool operator==(const IntentRefusal&) const = default;
};

struct IntentDecision {
    struct Nothing {
        std::string text;
        bool operator==(const Nothing&) const = default;
    };
    struct PassThrough {
        bool operator==(const PassThrough&) const = default;
    };
    using Value = std::variant<ReadOnlyStep, IntentProposal, IntentClarification, IntentRefusal, Nothing, PassThrough>;

    static IntentDecision run(ReadOnlyStep step) { return {std::move(step)}; }
    static IntentDecision confirm(IntentProposal proposal) { return {std::move(proposal)}; }
    static IntentDecision clarify(std::string question, std::vector<IntentChoice> choices);
    static IntentDecision refuse(IntentRefusal refusal) { return {std::move(refusal)}; }
    static IntentDecision nothing(std::string text) { return {Nothing{std::move(text)}}; }
    static IntentDecision passThrough() { return {PassThrough{}}; }

    Value value;

    // "run", "confirm", "clarify", "refuse", "nothing" or "passThrough".
    std::string_view caseName() const;
    // The proposal of a confirm decision; null for every other case.
    const IntentProposal* proposal() const { return std::get_if<IntentProposal>(&value); }

    bool operator==(const IntentDecision&) const = default;
};

}  // namespace kelvo::intent
