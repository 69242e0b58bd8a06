#pragma once
// The stored JSON form of intents and clean targets: choices as their raw
// texts, a target as a one-key object ("group": {"_0": "xcode"}), an intent
// as an object keyed by its field names with absent optionals left out.

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "KelvoIntent/intent.h"

namespace kelvo::intent {

nlohmann::json toJson(const CleanTarget& target);
nlohmann::json toJson(const Intent& intent);

// The error says what was wrong ("Invalid number of keys found, expected one."
// for a target object without exactly one key).
std::expected<CleanTarget, std::string> cleanTargetFromJson(const nlohmann::json& value);
std::expected<Intent, std::string> intentFromJson(const nlohmann::json& value);

}  // namespace kelvo::intent
