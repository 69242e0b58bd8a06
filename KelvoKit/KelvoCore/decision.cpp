#include "KelvoKit/KelvoCore/decision.h"

namespace kelvo::kit::decision {

std::string_view rawValue(Decision decision) {
    switch (decision) {
        case Decision::keep: return "keep";
        case Decision::delete_: return "delete";
        case Decision::unsure: return "unsure";
    }
    return {};
}

std::optional<Decision> fromRawValue(std::string_view text) {
    for (Decision decision : allCases) {
        if (rawValue(decision) == text) return decision;
    }
    return std::nullopt;
}

}  // namespace kelvo::kit::decision
