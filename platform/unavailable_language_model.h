#pragma once
// This platform has no on-device language model: the system counts as recent
// enough and reports the model as not on this system, so request
// understanding keeps its local reading and the assistant's on-device
// provider is never ready.

#include "platform/system_language_model.h"

namespace kelvo::platform {

class UnavailableLanguageModel final : public SystemLanguageModel {
public:
    bool systemSupportsModel() const override { return true; }
    LanguageModelAvailability availability() const override { return LanguageModelAvailability::notOnThisSystem; }
    std::unique_ptr<LanguageModelSession> makeSession(std::string_view) const override {
        return std::make_unique<NoSession>();
    }
    std::unique_ptr<LanguageModelChatSession> makeChatSession(std::string_view,
                                                              std::vector<LanguageModelTool>) const override {
        return std::make_unique<NoChatSession>();
    }

private:
    class NoChatSession final : public LanguageModelChatSession {
    public:
        std::expected<std::string, LanguageModelError> respond(std::string_view, const GenerationOptions&) override {
            return std::unexpected(LanguageModelError{.kind = LanguageModelError::Kind::unavailable,
                                                      .message = "no on-device language model on this system"});
        }
    };

    class NoSession final : public LanguageModelSession {
    public:
        std::expected<GeneratedContent, std::string> respond(std::string_view, const GenerationSchema&, bool,
                                                             const GenerationOptions&) override {
            return std::unexpected("no on-device language model on this system");
        }
    };
};

}  // namespace kelvo::platform
