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

// Gives none when the provider may be asked, else the sentence to show the person. `ask` appends
// that sentence to the chat, and `firstReadyProvider` uses only whether there is one. It does no
// waiting, so each branch relies on what can be learned at once.
std::optional<std::string> Sidekick::problem(SidekickProvider provider) const {
    switch (provider.kind()) {
    case SidekickProvider::Kind::onDevice: {
        const platform::SystemLanguageModel& model = languageModel();
        // Stored in the chat as written, so written in this system's words.
        if (!model.systemSupportsModel()) return "The on-device model needs a newer system.";
        switch (model.availability()) {
        case platform::LanguageModelAvailability::available: return std::nullopt;
        case platform::LanguageModelAvailability::notOnThisSystem:
            return "The on-device model isn't available on this system. Choose another provider in the provider "
                   "menu: Ollama on this computer, a chat-completions server with an API key, or an agent "
                   "command-line tool such as Claude Code.";
        case platform::LanguageModelAvailability::deviceNotEligible: return "This computer can't run the on-device model.";
        case platform::LanguageModelAvailability::appleIntelligenceNotEnabled:
            return "Turn on the on-device model in Settings to use it.";
        case platform::LanguageModelAvailability::modelNotReady:
            return "The on-device model is still downloading. Try again in a little while.";
        case platform::LanguageModelAvailability::otherReason: break;
        }
        return "The on-device model isn't available right now.";
    }
    case SidekickProvider::Kind::cli: {
        // A provider without a program would be looked up as an empty name; the rows of kind `cli`
        // all have one.
        const std::string program(provider.programName().value_or(""));
        // An empty home leaves the locator to its own default; a set one is passed on so the
        // search uses that directory instead.
        const bool found = environment_.home.empty() ? CLILocator::path(program).has_value()
                                                     : CLILocator::path(program, environment_.home).has_value();
        if (found) return std::nullopt;
        return std::string(provider.title()) + " isn't installed. Install it, sign in once in a terminal, then come back.";
    }
    // A local server is not contacted here, so a stopped one passes as ready and shows up only as
    // an error from the request itself.
    case SidekickProvider::Kind::local: return std::nullopt;
    case SidekickProvider::Kind::apiKey:
        // The flag the last look or save on the pool left: the keyring is
        // never asked here. Reading `keyStored_` redraws readers when a look lands.
        (void)keyStored_.get();
        // No key holder, no look made yet and a look that found nothing all end in the same
        // sentence, because `seen` gives none before the first look and that counts as false.
        if (environment_.keys && environment_.keys->seen(provider).value_or(false)) return std::nullopt;
        return "Add an API key and model in Settings › Sidekick.";
    case SidekickProvider::Kind::ours: break;
    }
    // Reached only for the `ours` kind, whose provider therefore always has a problem and never
    // gets as far as `answer`.
    return "Tamri AI is coming later.";
}

bool Sidekick::onDeviceModelMissing() const {
    return languageModel().availability() == platform::LanguageModelAvailability::notOnThisSystem;
}

namespace {
// The program whose presence says a local server is set up on this machine.
std::string_view serverProgram(SidekickProvider provider) {
    // Only meaningful for the `local` kind: anything other than `ollama` is taken to be LM Studio,
    // so a third local provider needs its own case here.
    return provider == SidekickProvider::ollama ? "ollama" : "lms";
}
}  // namespace

// Picks the default provider: the on-device model if it can answer, else the best match from the
// loops below. `noteKeys` calls it again after each look at the keys, for as long as the person
// has chosen nothing.
SidekickProvider Sidekick::firstReadyProvider() const {
    if (!problem(SidekickProvider::apple)) return SidekickProvider::apple;
    auto ready = [this](SidekickProvider provider) {
        switch (provider.kind()) {
        case SidekickProvider::Kind::cli:
        case SidekickProvider::Kind::apiKey: return !problem(provider).has_value();
        case SidekickProvider::Kind::local: {
            // Always "ready" by its sentence; a server is only looked for once asked.
            const std::string_view program = serverProgram(provider);
            return environment_.home.empty() ? CLILocator::path(program).has_value()
                                             : CLILocator::path(program, environment_.home).has_value();
        }
        case SidekickProvider::Kind::onDevice:
        case SidekickProvider::Kind::ours: break;
        }
        return false;
    };
    // Tested providers of all three kinds come before any untested one; within a pass the order is
    // command-line tools, local servers, API key, then declared order. With Codex and Ollama both
    // installed but not Claude Code, the first pass finds no tested tool and returns `ollama`;
    // Codex would have had its turn only in the second pass.
    for (bool tested : {true, false})
        for (SidekickProvider::Kind kind : {SidekickProvider::Kind::cli, SidekickProvider::Kind::local,
                                            SidekickProvider::Kind::apiKey})
            for (SidekickProvider provider : SidekickProvider::allCases())
                if (provider.kind() == kind && provider.tested() == tested && ready(provider)) return provider;
    // Nothing is ready, so the default is `apple` even though it has a problem; its sentence then
    // tells the person what to do.
    return SidekickProvider::apple;
}

// Hands the message to the sender for the chat's kind and passes its result back. It does not
// check readiness itself: `ask` calls `problem` first and stops there if it has a sentence.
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
