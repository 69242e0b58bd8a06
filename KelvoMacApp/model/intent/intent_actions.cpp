#include "KelvoMacApp/model/intent/intent_actions.h"

#include <QPromise>
#include <QTimer>

#include <chrono>

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"

namespace kelvo::app {

namespace {
constexpr std::chrono::milliseconds kPollInterval{200};
}  // namespace

const intent::IntentRouter& IntentActions::intentRouter() {
    static const intent::IntentRouter router = intent::IntentRouter::standard();
    return router;
}

QCoro::Task<intent::Intent> IntentActions::understand(std::string text, intent::IntentVocabulary vocabulary) {
    intent::Intent understood = co_await offMain(model_.pool(), [text = std::move(text), vocabulary = std::move(vocabulary)] {
        return intentRouter().understand(text, vocabulary);
    });
    co_return understood;
}

intent::IntentContext IntentActions::intentContext() const { return {}; }

intent::IntentVocabulary IntentActions::intentVocabulary(bool) const { return {}; }

intent::IntentValidator IntentActions::intentValidator() const {
    return intent::IntentValidator(intentContext(), [](std::string_view) { return std::optional<std::string>{}; });
}

QFuture<void> IntentActions::pause() const {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> paused = promise->future();
    promise->start();
    if (timers_)
        timers_->after(kPollInterval, [promise] { promise->finish(); });
    else
        QTimer::singleShot(kPollInterval, [promise] { promise->finish(); });
    return paused;
}

QCoro::Task<intent::IntentDecision> IntentActions::decide(intent::Intent intent) {
    co_return intentValidator().decide(intent);
}

void IntentActions::perform(const intent::ReadOnlyStep&) {}

QCoro::Task<IntentOutcome> IntentActions::confirm(intent::IntentProposal proposal) {
    intent::IntentDecision fresh = co_await decide(proposal.intent);
    co_return IntentOutcome::changed(std::move(fresh));
}

}  // namespace kelvo::app
