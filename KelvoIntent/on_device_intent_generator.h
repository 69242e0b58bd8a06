#pragma once
// One exchange with the on-device model: a fresh session with the fixed
// instructions, the prompt "Request: " and the first 500 characters, greedy
// sampling, the schema in the prompt.

#include <expected>
#include <string>
#include <string_view>

#include "KelvoIntent/intent.h"
#include "platform/system_language_model.h"

namespace kelvo::intent::OnDeviceIntentGenerator {

// The session's instructions: four lines joined by line feeds.
const std::string& instructions();
// "Request: " and the first 500 user-perceived characters of the request.
std::string prompt(std::string_view request);

std::expected<Intent, std::string> interpret(const platform::SystemLanguageModel& model, std::string_view request);

}  // namespace kelvo::intent::OnDeviceIntentGenerator
