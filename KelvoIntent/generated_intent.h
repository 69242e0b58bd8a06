#pragma once
// The record the on-device model generates for one request, its generation
// schema and the fixed value lists the schema allows.

#include <expected>
#include <string>
#include <vector>

#include "platform/system_language_model.h"

namespace kelvo::intent {

struct GeneratedIntent {
    std::string action;
    std::string page;
    std::string target;
    double gigabytes = 0;
    std::string appName;
    std::string finding;
    double confidence = 0;

    static const platform::GenerationSchema& generationSchema();
    // The seven properties by name, in order, with no id.
    platform::GeneratedContent generatedContent() const;
    // Fails when a property is missing or of the wrong type.
    static std::expected<GeneratedIntent, std::string> from(const platform::GeneratedContent& content);
};

const std::vector<std::string>& actionValues();
// "none" and the pages' raw values.
const std::vector<std::string>& pageValues();
// The six fixed targets, then the category phrase table's ids in code order.
const std::vector<std::string>& targetValues();

}  // namespace kelvo::intent
