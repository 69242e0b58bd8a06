#pragma once
// This platform has no on-device language model: the system counts as recent
// enough, and the device as not eligible, so request understanding keeps its
// local reading.

#include "platform/system_language_model.h"

namespace kelvo::platform {

class UnavailableLanguageModel final : public SystemLanguageModel {
public:
    bool systemSupportsModel() const override { return true; }
    LanguageModelAvailability availability() const override { return LanguageModelAvailability::deviceNotEligible; }
    std::unique_ptr<LanguageModelSession> makeSession(std::string_view) const override {
        return std::make_unique<NoSession>();
    }

private:
    class NoSession final : public LanguageModelSession {
    public:
        std::expected<GeneratedContent, std::string> respond(std::string_view, const GenerationSchema&, bool,
                                                             const GenerationOptions&) override {
            return std::unexpected("no on-device language model on this system");
        }
    };
};

}  // namespace kelvo::platform
