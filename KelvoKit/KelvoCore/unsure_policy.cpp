/*
 * Fixes the resurfacing moment when an unsure decision is made, so a later due check only has to
 * compare two dates.
 */
#include "KelvoKit/KelvoCore/unsure_policy.h"

namespace kelvo::kit {

DecisionRecord UnsurePolicy::record(std::string assetID, Date at, double delay) {
    return DecisionRecord(std::move(assetID), Decision::unsure, at, at.adding(delay));
}

bool UnsurePolicy::isDue(const DecisionRecord& record, Date now) {
    if (record.decision != Decision::unsure) return false;
    return record.resurfaceAt.value_or(record.decidedAt) <= now;
}

}  // namespace kelvo::kit
