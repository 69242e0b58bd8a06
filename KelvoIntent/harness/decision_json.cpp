#include "KelvoIntent/harness/decision_json.h"

#include "KelvoIntent/intent_json.h"

namespace kelvo::intent::harness {

namespace {

using nlohmann::json;

json choices(const std::vector<IntentChoice>& list) {
    json out = json::array();
    for (const IntentChoice& c : list) out.push_back({{"label", c.label}, {"intent", intent::toJson(c.intent)}});
    return out;
}

json step(const ReadOnlyStep& s) {
    json out = {{"label", s.label()}};
    switch (s.kind) {
        case ReadOnlyStep::Case::openPage:
            out["kind"] = "openPage";
            out["page"] = rawValue(s.page);
            if (s.categoryID) out["categoryID"] = *s.categoryID;
            break;
        case ReadOnlyStep::Case::explain:
            out["kind"] = "explain";
            out["utterance"] = s.utterance;
            break;
        case ReadOnlyStep::Case::scanJunk: out["kind"] = "scanJunk"; break;
        case ReadOnlyStep::Case::securityCheck: out["kind"] = "securityCheck"; break;
        case ReadOnlyStep::Case::malwareScan: out["kind"] = "malwareScan"; break;
    }
    return out;
}

json proposal_kind(const ProposalKind& k) {
    switch (k.kind) {
        case ProposalKind::Case::clean: return {{"clean", {{"categoryIDs", k.categoryIDs}}}};
        case ProposalKind::Case::uninstall: return {{"uninstall", {{"appPath", k.subject}}}};
        case ProposalKind::Case::quarantine: return {{"quarantine", {{"findingPath", k.subject}}}};
        case ProposalKind::Case::restore: return {{"restore", {{"batchID", k.subject}}}};
    }
    return json::object();
}

json proposal(const IntentProposal& p) {
    json entries = json::array();
    for (const IntentPlanEntry& e : p.entries) {
        entries.push_back({{"path", e.path}, {"bytes", e.bytes}, {"categoryID", e.categoryID}});
    }
    return {
        {"kind", proposal_kind(p.kind)},
        {"intent", intent::toJson(p.intent)},
        {"title", p.title},
        {"summary", p.summary},
        {"detail", p.detail},
        {"bytes", p.bytes},
        {"items", p.items},
        {"warnings", p.warnings},
        {"needsExtraConfirmation", p.needsExtraConfirmation},
        {"confirmLabel", p.confirmLabel},
        {"refusedCount", p.refusedCount},
        {"entries", std::move(entries)},
    };
}

}  // namespace

json toJson(const IntentDecision& decision) {
    json out = {{"kind", decision.caseName()}};
    std::visit(
        [&](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, ReadOnlyStep>) {
                out["step"] = step(payload);
            } else if constexpr (std::is_same_v<T, IntentProposal>) {
                out["proposal"] = proposal(payload);
            } else if constexpr (std::is_same_v<T, IntentClarification>) {
                out["question"] = payload.question;
                out["choices"] = choices(payload.choices);
            } else if constexpr (std::is_same_v<T, IntentRefusal>) {
                out["message"] = payload.message;
                out["alternatives"] = choices(payload.alternatives);
            } else if constexpr (std::is_same_v<T, IntentDecision::Nothing>) {
                out["note"] = payload.text;
            }
        },
        decision.value);
    return out;
}

}  // namespace kelvo::intent::harness
