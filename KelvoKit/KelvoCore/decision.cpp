/*
 * Both directions use the one `names` table, so writing and reading cannot disagree.
 */
#include "KelvoKit/KelvoCore/decision.h"

namespace kelvo::kit::decision {

std::string_view rawValue(Decision decision) { return enumName(names, decision); }

std::optional<Decision> fromRawValue(std::string_view text) { return enumFromName(names, text); }

}  // namespace kelvo::kit::decision
