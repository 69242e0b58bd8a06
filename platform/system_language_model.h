#pragma once
// The operating system's on-device language model, as request understanding
// uses it: its availability, one session per exchange made with instructions
// and no tools, and guided generation of one record from a schema.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelvo::platform {

enum class LanguageModelAvailability {
    available,
    deviceNotEligible,
    appleIntelligenceNotEnabled,
    modelNotReady,
    otherReason,  // any reason a later system adds
};

struct GenerationProperty {
    enum class Type { text, number };
    std::string name;
    std::string description;
    Type type = Type::text;
    std::vector<std::string> anyOf;                  // allowed texts; empty: any
    std::optional<std::pair<double, double>> range;  // closed range of numbers
};

struct GenerationSchema {
    std::string description;
    std::vector<GenerationProperty> properties;
};

struct GenerationOptions {
    enum class Sampling { greedy, random };
    Sampling sampling = Sampling::greedy;
    std::optional<double> temperature;
    std::optional<int> maximumResponseTokens;
};

// A generated record: named properties in order, and an optional id.
struct GeneratedContent {
    using Value = std::variant<std::string, double>;
    std::optional<std::string> id;
    std::vector<std::pair<std::string, Value>> properties;
};

class LanguageModelSession {
public:
    virtual ~LanguageModelSession() = default;
    // Blocks until the model has answered; the error is the platform's.
    virtual std::expected<GeneratedContent, std::string> respond(std::string_view prompt,
                                                                 const GenerationSchema& schema,
                                                                 bool includeSchemaInPrompt,
                                                                 const GenerationOptions& options) = 0;
};

class SystemLanguageModel {
public:
    virtual ~SystemLanguageModel() = default;
    // Whether the system is recent enough to carry the model at all.
    virtual bool systemSupportsModel() const = 0;
    // Asked afresh at every call; never cached.
    virtual LanguageModelAvailability availability() const = 0;
    // A new session with the given instructions and no tools.
    virtual std::unique_ptr<LanguageModelSession> makeSession(std::string_view instructions) const = 0;
};

}  // namespace kelvo::platform
