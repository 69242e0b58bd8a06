/*
 * Keeps each provider's model and address in the preferences under keys built from its raw value,
 * with a built-in address for some providers when none is stored.
 */
#include "KelvoMacApp/model/sidekick/provider_settings.h"

namespace kelvo::app::provider_settings {

std::string modelKey(SidekickProvider provider) {
    // The raw value is part of the stored key, so changing it would lose sight of the saved model.
    return "Kelvo.Sidekick.Model." + std::string(provider.rawValue());
}

std::string baseURLKey(SidekickProvider provider) {
    return "Kelvo.Sidekick.BaseURL." + std::string(provider.rawValue());
}

std::optional<std::string> savedModel(const platform::Defaults& defaults, SidekickProvider provider) {
    return defaults.string(modelKey(provider));
}

void saveModel(platform::Defaults& defaults, std::string_view model, SidekickProvider provider) {
    defaults.setString(modelKey(provider), model);
}

std::optional<std::string_view> builtInBaseURL(SidekickProvider provider) {
    switch (provider) {
        case SidekickProvider::ollama: return "http://127.0.0.1:11434/v1";
        case SidekickProvider::lmstudio: return "http://127.0.0.1:1234/v1";
        case SidekickProvider::custom: return "https://api.openai.com/v1";
        // Also catches providers added later: without a case above they have no built-in address.
        default: return std::nullopt;
    }
}

std::optional<std::string> baseURL(const platform::Defaults& defaults, SidekickProvider provider) {
    // Tests for presence, not content: a stored empty text wins over the built-in address.
    if (auto stored = defaults.string(baseURLKey(provider))) return stored;
    if (auto builtIn = builtInBaseURL(provider)) return std::string(*builtIn);
    return std::nullopt;
}

void saveBaseURL(platform::Defaults& defaults, std::string_view address, SidekickProvider provider) {
    defaults.setString(baseURLKey(provider), address);
}

}  // namespace kelvo::app::provider_settings
