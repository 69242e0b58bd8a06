#pragma once
// The person's decision on one asset.

#include <optional>
#include <string>

#include "KelvoKit/KelvoCore/coded_form.h"
#include "KelvoKit/KelvoCore/date.h"
#include "KelvoKit/KelvoCore/decision.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/hash_fields.h"

namespace kelvo::kit {

struct KELVOKIT_API DecisionRecord {
    std::string assetID;
    Decision decision;
    Date decidedAt;
    std::optional<Date> resurfaceAt;  // when an unsure asset comes back; absent for keep and delete

    // Stores every field as given; checks nothing.
    DecisionRecord(std::string assetID, Decision decision, Date decidedAt, std::optional<Date> resurfaceAt);

    friend bool operator==(const DecisionRecord&, const DecisionRecord&) = default;
};

KELVOKIT_API CodedForm encode(const DecisionRecord& record);
template <>
KELVOKIT_API std::expected<DecisionRecord, CodingError> decode<DecisionRecord>(const CodedForm& form);

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::DecisionRecord> {
    std::size_t operator()(const kelvo::kit::DecisionRecord& r) const noexcept {
        return kelvo::kit::hashFields(r.assetID, r.decision, r.decidedAt, r.resurfaceAt);
    }
};
