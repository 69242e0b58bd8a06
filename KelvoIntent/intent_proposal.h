#pragma once
// A change the person confirms on a card: what changes, the texts that say
// so, and for a cleanup the exact items of its plan.

#include <cstdint>
#include <string>
#include <vector>

#include "KelvoIntent/intent.h"

namespace kelvo::intent {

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

}  // namespace kelvo::intent
