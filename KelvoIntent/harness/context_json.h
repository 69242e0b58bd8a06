#pragma once
// Reads an application-state snapshot from JSON whose keys are the snapshot's
// field names; dates are seconds since 1970. Missing keys keep their empty
// defaults; the home folder defaults to the one given.

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "KelvoIntent/intent_context.h"

namespace kelvo::intent::harness {

std::expected<IntentContext, std::string> contextFromJson(const nlohmann::json& value, const std::string& home);

}  // namespace kelvo::intent::harness
