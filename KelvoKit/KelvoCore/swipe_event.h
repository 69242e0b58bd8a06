#pragma once
// One judgement made in a swipe session: the asset, the decision it had
// before (as the caller said) and the new one. Undoing means putting
// `previous` back (none: the asset had no decision) and withdrawing `new_`.

#include <optional>
#include <string>

#include "KelvoKit/KelvoCore/decision_record.h"
#include "KelvoKit/KelvoCore/hash_fields.h"

namespace kelvo::kit {

struct SwipeEvent {
    std::string assetID;
    std::optional<DecisionRecord> previous;
    DecisionRecord new_;

    SwipeEvent(std::string assetID, std::optional<DecisionRecord> previous, DecisionRecord made)
        : assetID(std::move(assetID)), previous(std::move(previous)), new_(std::move(made)) {}

    friend bool operator==(const SwipeEvent&, const SwipeEvent&) = default;
};

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::SwipeEvent> {
    std::size_t operator()(const kelvo::kit::SwipeEvent& e) const noexcept {
        return kelvo::kit::hashFields(e.assetID, e.previous, e.new_);
    }
};
