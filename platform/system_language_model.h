#pragma once
// The operating system's on-device language model: its availability; for
// request understanding, one session per exchange made with instructions and
// no tools, and guided generation of one record from a schema; for the
// assistant, chat sessions with instructions and tools that answer in text
// and keep their earlier turns.

#include <expected>
#include <functional>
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
    notOnThisSystem,  // this system ships no on-device model at all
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

// Why the model gave no answer. The kinds the assistant words apart; the
// message is the system's own description.
struct LanguageModelError {
    enum class Kind {
        exceededContextWindowSize,  // the conversation outgrew the model's context
        guardrailViolation,         // the model's guardrails declined
        unavailable,                // no model here, or not ready
        toolCallFailed,             // a tool failed other than by refusing
        other,
    };
    Kind kind = Kind::other;
    std::string message{};
    friend bool operator==(const LanguageModelError&, const LanguageModelError&) = default;
};

// A tool's parameters, as the model is asked to fill them in.
struct DynamicGenerationSchema {
    enum class Type { text, choice, integer, decimal, boolean, textList };
    struct Property {
        std::string name{};
        std::optional<std::string> description{};
        Type type = Type::text;
        std::vector<std::string> choices{};  // for `choice`
        std::string choiceName{};            // for `choice`: the choice's own schema name
        bool optional = true;
    };
    std::string name{};
    std::optional<std::string> description{};
    std::vector<Property> properties{};
};

// A schema the model accepts: built only through `buildGenerationSchema`.
class ToolParameterSchema {
public:
    const DynamicGenerationSchema& root() const { return root_; }

private:
    friend std::expected<ToolParameterSchema, std::string> buildGenerationSchema(DynamicGenerationSchema root);
    explicit ToolParameterSchema(DynamicGenerationSchema root) : root_(std::move(root)) {}
    DynamicGenerationSchema root_;
};

// Fails, saying why, for a schema without a name, two properties of one
// name, a property without one, or a choice without options or a name.
inline std::expected<ToolParameterSchema, std::string> buildGenerationSchema(DynamicGenerationSchema root) {
    if (root.name.empty()) return std::unexpected("a schema needs a name");
    for (std::size_t i = 0; i < root.properties.size(); ++i) {
        const auto& property = root.properties[i];
        if (property.name.empty()) return std::unexpected("a property of " + root.name + " has no name");
        for (std::size_t j = 0; j < i; ++j)
            if (root.properties[j].name == property.name)
                return std::unexpected(root.name + " names " + property.name + " twice");
        if (property.type == DynamicGenerationSchema::Type::choice &&
            (property.choices.empty() || property.choiceName.empty()))
            return std::unexpected(root.name + "." + property.name + " is a choice without options or a name");
    }
    return ToolParameterSchema(std::move(root));
}

// A tool the model may call while it answers. `call` gets the arguments the
// model generated as JSON text and gives the tool's output text; an error
// ends the answer with it.
struct LanguageModelTool {
    std::string name;
    std::string description;
    ToolParameterSchema parameters;
    std::function<std::expected<std::string, LanguageModelError>(std::string_view argumentsJSON)> call;
};

// One chat with the model: it remembers the earlier turns itself. Used from
// one thread at a time.
class LanguageModelChatSession {
public:
    virtual ~LanguageModelChatSession() = default;
    // Blocks until the model has answered `prompt`, calling the session's
    // tools on the way (on the calling thread or the platform's own).
    virtual std::expected<std::string, LanguageModelError> respond(std::string_view prompt,
                                                                   const GenerationOptions& options) = 0;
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
    // A new chat session with the given instructions and tools.
    virtual std::unique_ptr<LanguageModelChatSession> makeChatSession(std::string_view instructions,
                                                                      std::vector<LanguageModelTool> tools) const = 0;
};

}  // namespace kelvo::platform
