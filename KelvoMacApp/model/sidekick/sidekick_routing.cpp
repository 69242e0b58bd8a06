// Taking a message into a chat and deciding who answers it: the intent road
// first when routed, then the chat's provider after its readiness check.
#include <QPointer>

#include <utility>

#include "KelvoIntent/graphemes.h"
#include "KelvoMCP/characters.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/sidekick/sidekick.h"
#include "KelvoMacApp/model/sidekick/sidekick_texts.h"

namespace kelvo::app {

using intent::IntentDecision;
using intent::ReadOnlyStep;

// Starts one message at a time: `workingThread_` stays set until `endRun`, and a send made
// meanwhile is dropped without a word. Blank text is dropped too, before a new chat could be made
// for it.
void Sidekick::send(const std::string& text, bool routed) {
    const std::string trimmed(intent::trimmed(text));
    if (trimmed.empty() || workingThread_.peek() || !model_) return;
    const kit::UUID chatID = currentID_.peek() ? *currentID_.peek() : newThread();
    const SidekickThread* chat = thread(chatID);
    if (!chat) return;
    // Copied before the new message is appended, so the history holds only earlier messages and
    // the new text travels separately. Taking both copies here also means `chat` isn't used after
    // `rename` and `append` have changed the threads.
    std::vector<Message> history = chat->messages;
    SidekickThread before = *chat;
    // Only a chat without messages is named, from at most the first 60 characters of its first
    // one.
    if (history.empty()) rename(chatID, mcp::firstCharacters(trimmed, 60));
    append(chatID, Message::make(Message::Role::user, trimmed));
    // The mark and `task_` must be set before `runMessage`. A QCoro task starts at once, so with
    // routing off and a provider that isn't ready, `endRun` can run before this call returns; set
    // afterwards, the mark would stay and block later sends.
    workingThread_.set(chatID);
    auto run = std::make_shared<Run>();
    task_ = run;
    runMessage(run, trimmed, routed, chatID, std::move(history), std::move(before));
}

// Tries the intent road when routed, then falls back to the provider. The model can go away during
// any wait, so it is checked again after each `co_await` and the run is abandoned if it has. A
// cancelled run skips the remaining steps but still reaches `endRun`.
QCoro::Task<> Sidekick::runMessage(std::shared_ptr<Run> run, std::string text, bool routed, kit::UUID chatID,
                                   std::vector<Message> history, SidekickThread chat) {
    QPointer<AppModel> model = model_;
    bool handled = false;
    if (routed) {
        intent::IntentVocabulary vocabulary = model->intents().intentVocabulary(true);
        intent::Intent understood = co_await model->intents().understand(text, vocabulary);
        if (!model) co_return;
        if (!run->cancelled) {
            IntentDecision decision = co_await model->intents().decide(understood);
            if (!model) co_return;
            if (!run->cancelled) handled = handle(decision, understood, text, chatID);
        }
    }
    if (!handled && !run->cancelled) {
        co_await ask(run, text, std::move(history), std::move(chat));
        if (!model) co_return;
    }
    endRun(run);
}

void Sidekick::endRun(const std::shared_ptr<Run>& run) {
    // A stopped run winding down after a newer one began leaves that one's mark alone.
    if (task_ != run) return;
    task_.reset();
    workingThread_.set(std::nullopt);
    // The chat is saved once the run is over, with whatever lines it added.
    save();
}

// True means the message is dealt with and no provider is asked. A step to explain and a
// pass-through return false, so `runMessage` goes on to `ask`; other read-only steps are performed
// and noted, and the remaining decisions become a card.
bool Sidekick::handle(const IntentDecision& decision, const intent::Intent& understood, const std::string& utterance,
                      const kit::UUID& chatID) {
    if (const auto* step = std::get_if<ReadOnlyStep>(&decision.value)) {
        if (step->kind == ReadOnlyStep::Case::explain) return false;
        if (model_) model_->intents().perform(*step);
        append(chatID, Message::make(Message::Role::step, step->label()));
        return true;
    }
    if (std::holds_alternative<IntentDecision::PassThrough>(decision.value)) return false;
    // The card goes by the id of the line that shows it.
    Message line = Message::make(Message::Role::intent, cardText(IntentRequest{.id = kit::UUID::random(), .utterance = utterance, .decision = decision}));
    // The card is added before the line is appended, so it exists by the time the line is shown,
    // and `line.id` is read before the line is moved.
    cards_.add(line.id, decision, understood, utterance);
    append(chatID, std::move(line));
    return true;
}

std::string Sidekick::cardText(const IntentRequest& request) {
    const auto& value = request.decision.value;
    if (const auto* step = std::get_if<ReadOnlyStep>(&value)) return step->label();
    if (const auto* proposal = std::get_if<intent::IntentProposal>(&value)) return "Understood: " + proposal->summary;
    if (const auto* clarification = std::get_if<intent::IntentClarification>(&value)) return clarification->question;
    if (const auto* refusal = std::get_if<intent::IntentRefusal>(&value)) return refusal->message;
    if (const auto* nothing = std::get_if<IntentDecision::Nothing>(&value)) return nothing->text;
    // A decision of none of these kinds shows the person's own words.
    return request.utterance;
}

QCoro::Task<> Sidekick::ask(std::shared_ptr<Run> run, std::string text, std::vector<Message> history,
                            SidekickThread chat) {
    if (auto sentence = problem(chat.provider)) {
        append(chat.id, Message::make(Message::Role::problem, *sentence));
        co_return;
    }
    QPointer<AppModel> model = model_;
    // `chat` is passed as a copy because its id is still needed below for a problem line.
    std::expected<void, SidekickError> answered = co_await answer(run, text, std::move(history), chat);
    if (!model) co_return;
    // A stop is not reported as a problem, whether it comes back as a `cancelled` error or as
    // another error after the run was cancelled.
    if (!answered && answered.error().kind != SidekickError::Kind::cancelled && !run->cancelled)
        append(chat.id, Message::make(Message::Role::problem, sidekick_texts::describe(answered.error())));
}

}  // namespace kelvo::app
