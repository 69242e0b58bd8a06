// Intent cards in a chat, over the one card state machine: confirming a
// proposal (its own task, outside the run), cancelling, changing the words
// (they go back into the composer), and choosing an offered choice (as the
// assistant's run). A changed decision becomes a new card in the same chat.
#include <QPointer>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/sidekick/sidekick.h"

namespace kelvo::app {

// Peeks, so a caller in a view does not come to depend on the whole list. The pointer is good only
// until the chats change.
const SidekickThread* Sidekick::threadContaining(const kit::UUID& messageID) const {
    for (const auto& chat : threads_.peek())
        for (const auto& line : chat.messages)
            if (line.id == messageID) return &chat;
    return nullptr;
}

void Sidekick::confirmCard(const kit::UUID& id) {
    if (!model_) return;
    // The card hands out its proposal only while pending, so a second press starts nothing. The
    // task is not awaited and runs on by itself.
    if (auto proposal = cards_.startConfirm(id)) runConfirm(id, std::move(*proposal));
}

// Sets neither `task_` nor the busy mark, so it can go on beside a chat's run and `stop` does not
// end it.
QCoro::Task<> Sidekick::runConfirm(kit::UUID cardID, intent::IntentProposal proposal) {
    QPointer<AppModel> model = model_;
    IntentOutcome outcome = co_await model->intents().confirm(proposal);
    if (!model) co_return;
    cards_.finish(cardID, outcome);
    const IntentRequest* card = cards_.find(cardID);
    const SidekickThread* chat = threadContaining(cardID);
    // The chat may have been deleted during the wait; then the card is finished but the changed
    // decision has nowhere to go.
    if (const auto* changed = outcome.changedDecision(); changed && card && chat) {
        // Copied out first: `handle` can change the chats, which may leave `chat` pointing at
        // nothing.
        const kit::UUID chatID = chat->id;
        const std::string utterance = card->utterance;
        // False means the words are for the provider, but a confirmation has no run to ask it
        // with, so a step line closes the matter.
        if (!handle(*changed, proposal.intent, utterance, chatID))
            append(chatID, Message::make(Message::Role::step, "Nothing to do now."));
    }
    save();
}

void Sidekick::cancelCard(const kit::UUID& id) { cards_.cancel(id); }

void Sidekick::changeCard(const kit::UUID& id) {
    if (auto words = cards_.change(id)) composerPrefill_.set(std::move(*words));
}

void Sidekick::choose(const intent::IntentChoice& choice, const kit::UUID& id) {
    const SidekickThread* chat = threadContaining(id);
    // Tested before the card is touched, so a choice made while a run goes leaves the card
    // pending.
    if (!model_ || workingThread_.peek() || !chat) return;
    const kit::UUID chatID = chat->id;
    // Has to come before the busy mark: a card that is no longer pending returns here, and no run
    // would follow to clear the mark.
    if (!cards_.choose(id, choice)) return;
    workingThread_.set(chatID);
    auto run = std::make_shared<Run>();
    // Set before the coroutine is called, since that runs at once up to its first wait and its end
    // compares `run` with `task_`.
    task_ = run;
    runChoice(run, id, choice, chatID);
}

QCoro::Task<> Sidekick::runChoice(std::shared_ptr<Run> run, kit::UUID cardID, intent::IntentChoice choice,
                                  kit::UUID chatID) {
    QPointer<AppModel> model = model_;
    // Copied before the wait as a fallback, in case the chat is deleted while the decision is
    // made.
    const SidekickThread chosenIn = *thread(chatID);
    intent::IntentDecision decision = co_await model->intents().decide(choice.intent);
    if (!model) co_return;
    if (!run->cancelled) {
        const std::string utterance = cards_.find(cardID)->utterance;
        if (!handle(decision, choice.intent, utterance, chatID)) {
            // Looked up again so the provider gets the lines and model the chat has now, not those
            // from before the decision.
            const SidekickThread* now = thread(chatID);
            SidekickThread chat = now ? *now : chosenIn;
            std::vector<Message> history = chat.messages;
            co_await ask(run, utterance, std::move(history), std::move(chat));
            if (!model) co_return;
        }
    }
    // Reached by a stopped run as well; `endRun` leaves the busy mark alone if a newer run holds
    // it.
    endRun(run);
}

}  // namespace kelvo::app
