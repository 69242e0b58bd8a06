// Whether a provider can answer now, and the dispatch to the one that answers.
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/sidekick/cli_locator.h"
#include "KelvoMacApp/model/sidekick/sidekick.h"
#include "KelvoMacApp/model/sidekick/sidekick_keys.h"
#include "platform/unavailable_language_model.h"

namespace kelvo::app {

const platform::SystemLanguageModel& Sidekick::languageModel() const {
    static const platform::UnavailableLanguageModel none;
    return environment_.languageModel ? *environment_.languageModel : none;
}

std::optional<std::string> Sidekick::problem(SidekickProvider provider) const {
    switch (provider.kind()) {
    case SidekickProvider::Kind::onDevice: {
        const platform::SystemLanguageModel& model = languageModel();
        if (!model.systemSupportsModel()) return "Apple's on-device model needs macOS 26 or later.";
        switch (model.availability()) {
        case platform::LanguageModelAvailability::available: return std::nullopt;
        case platform::LanguageModelAvailability::deviceNotEligible: return "This Mac can't run Apple's on-device model.";
        case platform::LanguageModelAvailability::appleIntelligenceNotEnabled:
            return "Turn on Apple Intelligence in System Settings to use the on-device model.";
        case platform::LanguageModelAvailability::modelNotReady:
            return "Apple's on-device model is still downloading. Try again in a little while.";
        case platform::LanguageModelAvailability::otherReason: break;
        }
        return "Apple's on-device model isn't available right now.";
    }
    case SidekickProvider::Kind::cli: {
        const std::string program(provider.programName().value_or(""));
        const bool found = environment_.home.empty() ? CLILocator::path(program).has_value()
                                                     : CLILocator::path(program, environment_.home).has_value();
        if (found) return std::nullopt;
        return std::string(provider.title()) + " isn't installed. Install it, sign in once in Terminal, then come back.";
    }
    case SidekickProvider::Kind::local: return std::nullopt;
    case SidekickProvider::Kind::apiKey:
        if (environment_.keys && environment_.keys->hasKey(provider)) return std::nullopt;
        return "Add an API key and model in Settings › Sidekick.";
    case SidekickProvider::Kind::ours: break;
    }
    return "Tamri AI is coming later.";
}

QCoro::Task<Sidekick::Result> Sidekick::answer(std::shared_ptr<Run> run, std::string text, std::vector<Message> history,
                                               SidekickThread chat) {
    switch (chat.provider.kind()) {
    case SidekickProvider::Kind::onDevice: {
        Result result = co_await sendApple(std::move(run), std::move(text), std::move(history), chat.id);
        co_return result;
    }
    case SidekickProvider::Kind::local:
    case SidekickProvider::Kind::apiKey: {
        Result result = co_await sendHTTP(std::move(run), std::move(text), std::move(history), std::move(chat));
        co_return result;
    }
    case SidekickProvider::Kind::cli: {
        Result result = co_await sendAgent(std::move(run), std::move(text), std::move(history), std::move(chat));
        co_return result;
    }
    case SidekickProvider::Kind::ours: break;
    }
    co_return Result{};
}

}  // namespace kelvo::app
