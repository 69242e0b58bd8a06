/*
 * Carries a request from its text, or from a card already shown, to its effect. The three tasks
 * wait on the model's intents and pass what comes back to applyPaletteOutcome() or
 * showPaletteDecision(), which do the visible work without waiting. The tasks hold QPointers and
 * their own copies because the palette or the model may be destroyed during a wait. So the model
 * is tested again after each wait, and open() looks at the palette afresh.
 */
#include "KelvoMacApp/pages/palette/palette_tasks.h"

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/pages/palette/command_palette.h"

namespace kelvo::app {

namespace {
// The palette while it is open and not fading out; null otherwise.
CommandPalette* open(const QPointer<CommandPalette>& palette) {
    // The QPointer is null once the palette is destroyed, so it is tested before closing() is
    // called.
    return palette && !palette->closing() ? palette.data() : nullptr;
}
}  // namespace

QCoro::Task<> runPaletteIntent(QPointer<CommandPalette> palette, QPointer<AppModel> model, std::string text) {
    if (!model) co_return;
    if (CommandPalette* shown = open(palette)) shown->setUnderstanding(true);
    intent::IntentVocabulary vocabulary = model->intents().intentVocabulary(true);
    intent::Intent reading = co_await model->intents().understand(text, std::move(vocabulary));
    if (!model) co_return;
    intent::IntentDecision decision = co_await model->intents().decide(reading);
    if (!model) co_return;
    // Tests the pointer rather than open(), so a palette that is fading out is told as well.
    if (palette) palette->setUnderstanding(false);
    showPaletteDecision(open(palette), *model, std::move(decision), std::move(reading), std::move(text), std::nullopt);
}

QCoro::Task<> confirmPaletteCard(QPointer<CommandPalette> palette, QPointer<AppModel> model, IntentRequest request) {
    // Points into `request`, which the coroutine holds by value, so it stays valid across the
    // wait.
    const intent::IntentProposal* proposal = request.decision.proposal();
    if (!model || !proposal) co_return;
    IntentOutcome outcome = co_await model->intents().confirm(*proposal);
    if (!model) co_return;
    applyPaletteOutcome(open(palette), *model, request, std::move(outcome));
}

QCoro::Task<> choosePaletteChoice(QPointer<CommandPalette> palette, QPointer<AppModel> model, IntentRequest request,
                                  intent::Intent chosen) {
    if (!model) co_return;
    intent::IntentDecision decision = co_await model->intents().decide(chosen);
    if (!model) co_return;
    // The card's id goes along, so the answer replaces that card only and not one shown since.
    showPaletteDecision(open(palette), *model, std::move(decision), std::move(chosen), request.utterance, request.id);
}

void applyPaletteOutcome(CommandPalette* palette, AppModel& model, const IntentRequest& request,
                         IntentOutcome outcome) {
    if (std::holds_alternative<IntentOutcome::HandedOn>(outcome.value)) {
        if (palette) {
            palette->finishCard(request.id, outcome);
            palette->close();
        }
    } else if (const auto* changed = outcome.changedDecision()) {
        if (palette) palette->finishCard(request.id, outcome);
        showPaletteDecision(palette, model, *changed, request.intent, request.utterance, request.id);
    } else if (palette) {
        palette->finishCard(request.id, outcome);
    }
}

void showPaletteDecision(CommandPalette* palette, AppModel& model, intent::IntentDecision decision,
                         intent::Intent reading, std::string utterance, std::optional<kit::UUID> card) {
    const auto* step = std::get_if<intent::ReadOnlyStep>(&decision.value);
    // An explain step is read-only too, but it is answered by the assistant, so it must be sorted
    // out before the general step below would perform it.
    bool handOver = std::holds_alternative<intent::IntentDecision::PassThrough>(decision.value) ||
                    (step && step->kind == intent::ReadOnlyStep::Case::explain);
    if (handOver) {
        if (palette) palette->close();
        model.sidekick().open();
        model.sidekick().send(utterance, false);
        return;
    }
    if (step) {
        if (palette) palette->close();
        model.intents().perform(*step);
        return;
    }
    // A newly typed request brings no id and needs only an open palette.
    if (!palette || (card && !palette->showsCard(*card))) return;
    palette->showCard(std::move(decision), std::move(reading), std::move(utterance));
}

}  // namespace kelvo::app
