#pragma once
// The palette's intent road as tasks on the main thread. They outlive the
// palette: a step decided after it closed is still performed and a
// confirmation still runs to its end, while a card it would show is dropped.
// An outcome or a new decision lands on a card only while the card of that
// request's id is the one shown.

#include <QPointer>
#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

#include "KelvoIntent/intent.h"
#include "KelvoIntent/intent_decision.h"
#include "KelvoKit/KelvoCore/uuid.h"
#include "KelvoMacApp/model/intent/intent_outcome.h"
#include "KelvoMacApp/model/intent/intent_request.h"

namespace kelvo::app {

class AppModel;
class CommandPalette;

// Understands and decides `text`, then shows the decision.
QCoro::Task<> runPaletteIntent(QPointer<CommandPalette> palette, QPointer<AppModel> model, std::string text);

// Confirms the proposal of `request` (shown as working) and applies the outcome.
QCoro::Task<> confirmPaletteCard(QPointer<CommandPalette> palette, QPointer<AppModel> model, IntentRequest request);

// Decides the picked choice of the card of `request` and shows the decision.
QCoro::Task<> choosePaletteChoice(QPointer<CommandPalette> palette, QPointer<AppModel> model, IntentRequest request,
                                  intent::Intent chosen);

// Applies how confirming `request` ended: a hand-over to a review closes the
// palette; a changed decision is shown as below; a done or stopped line goes
// on the card only while it is the card of `request`.
void applyPaletteOutcome(CommandPalette* palette, AppModel& model, const IntentRequest& request,
                         IntentOutcome outcome);

// Acts on a decision: a read-only step is performed and a hand-over goes to
// the assistant (both close the palette, and both act with it gone); the
// others become a card, only while the palette is open and, for `card`,
// while that card is shown.
void showPaletteDecision(CommandPalette* palette, AppModel& model, intent::IntentDecision decision,
                         intent::Intent reading, std::string utterance, std::optional<kit::UUID> card);

}  // namespace kelvo::app
