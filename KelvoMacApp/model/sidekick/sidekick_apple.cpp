// The on-device provider: one model session per chat, kept while the app
// runs, so the model remembers the chat's turns itself; a new session gets
// the last 4 person and assistant lines once. The session answers on the
// model's pool.
#include <QPointer>

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/sidekick/on_device_tools.h"
#include "KelvoMacApp/model/sidekick/sidekick.h"
#include "KelvoMacApp/model/sidekick/sidekick_texts.h"

namespace kelvo::app {

namespace {
using platform::LanguageModelError;

// The worker shares ownership of the session, so it stays alive until the reply is done, even if
// the map that keeps it is gone by then.
QFuture<std::expected<std::string, LanguageModelError>> respondOffMain(
    QThreadPool& pool, std::shared_ptr<platform::LanguageModelChatSession> session, std::string prompt) {
    return offMain(pool, [session = std::move(session), prompt = std::move(prompt)] {
        return session->respond(prompt, platform::GenerationOptions{});
    });
}

// Sorts the model's failures into the kinds the routing words differently. The message is carried
// along in each case.
SidekickError generationError(const LanguageModelError& error) {
    using Kind = LanguageModelError::Kind;
    switch (error.kind) {
    case Kind::exceededContextWindowSize: return {.kind = SidekickError::Kind::contextWindowExceeded, .message = error.message};
    case Kind::guardrailViolation: return {.kind = SidekickError::Kind::guardrailViolation, .message = error.message};
    case Kind::unavailable:
    case Kind::other: return {.kind = SidekickError::Kind::generation, .message = error.message};
    // A failed tool call is no generation failure: it falls out of the switch to `other`, whose
    // message is shown as it is.
    case Kind::toolCallFailed: break;
    }
    return SidekickError::other(error.message);
}
}  // namespace

QCoro::Task<std::expected<void, SidekickError>> Sidekick::sendApple(std::shared_ptr<Run> run, std::string text,
                                                                    std::vector<Message> history, kit::UUID chatID) {
    QPointer<AppModel> model = model_;
    std::string prompt = text;
    // One session per chat id. When it is found, the prompt is the bare text, since the session
    // already holds the earlier turns.
    auto found = appleSessions_.find(chatID);
    if (found == appleSessions_.end()) {
        std::shared_ptr<platform::LanguageModelChatSession> made = languageModel().makeChatSession(
            sidekick_texts::systemPrompt(), OnDeviceTools::make(*model, toolGate(), chatID));
        // Stored before the first reply, so a first turn that fails still leaves the session, and
        // the next turn does not send the earlier lines again.
        found = appleSessions_.emplace(chatID, std::move(made)).first;
        std::string earlier = sidekick_texts::transcript(history, 4);
        // For the text "And tomorrow?" the prompt is the heading, the earlier lines, a blank line
        // and "Now: And tomorrow?". With no earlier lines it stays "And tomorrow?".
        if (!earlier.empty()) prompt = "Earlier in this chat:\n" + earlier + "\n\nNow: " + text;
    }
    // The session pointer is copied into the call; `found` is not used after the wait, when the
    // map may have changed.
    auto answered = co_await respondOffMain(model->pool(), found->second, std::move(prompt));
    // The model is checked first because nothing of the assistant may be touched without it. A
    // reply that arrives after a stop is dropped.
    if (!model || run->cancelled) co_return std::unexpected(SidekickError::cancelled());
    if (!answered) co_return std::unexpected(generationError(answered.error()));
    append(chatID, Message::make(Message::Role::assistant, *answered));
    co_return std::expected<void, SidekickError>{};
}

}  // namespace kelvo::app
