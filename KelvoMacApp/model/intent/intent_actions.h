#pragma once
// Typed requests meet the running app: one router for the process, a
// snapshot of the model's state for each decision, and the three operations
// the palette and the assistant call on the main thread. `decide` waits for
// a running junk scan or app listing, `perform` starts a read-only step, and
// `confirm` carries out a confirmed proposal through the stores' own verbs.
// Nothing of a context or vocabulary is kept between calls; the path guard's
// verdicts on junk items are (a path's verdict does not change while the
// engine and the home stay the same).

#include <QFuture>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>

#include "KelvoIntent/intent.h"
#include "KelvoIntent/intent_context.h"
#include "KelvoIntent/intent_decision.h"
#include "KelvoIntent/intent_router.h"
#include "KelvoIntent/intent_validator.h"
#include "KelvoIntent/path_verdicts.h"
#include "KelvoMacApp/model/engine_handle.h"
#include "KelvoMacApp/model/intent/intent_outcome.h"
#include "platform/desktop/timers.h"

namespace kelvo::app {

class AppModel;

class IntentActions {
public:
    // `engine` is the path guard the validator asks (on the pool); everything
    // else goes through the stores' verbs. `timers` (which outlives the
    // store) paces decide's waits; without one they run on the Qt event loop.
    IntentActions(AppModel& model, EngineHandle engine, platform::Timers* timers)
        : model_(model), engine_(std::move(engine)), timers_(timers) {}

    // The process's one router, built on first use; callers run its blocking
    // `understand` off the main thread (see understand below).
    static const intent::IntentRouter& intentRouter();
    // `intentRouter().understand` on the model's pool.
    QCoro::Task<intent::Intent> understand(std::string text, intent::IntentVocabulary vocabulary);

    intent::IntentContext intentContext() const;
    // With `quickAppList`, an unloaded app list is stood in for by a quick
    // listing of the app folders (not stored).
    intent::IntentVocabulary intentVocabulary(bool quickAppList) const;
    // A validator over a fresh context and the engine's path guard (every
    // path refused while there is no engine), whose verdicts it keeps; its
    // texts pass `wording`.
    intent::IntentValidator intentValidator() const;

    // Never fails; waits without bound for a running scan or listing.
    QCoro::Task<intent::IntentDecision> decide(intent::Intent intent);
    // Returns at once; a scan it starts runs on by itself.
    void perform(const intent::ReadOnlyStep& step);
    // Exactly one outcome; every change it reports is made when it returns.
    QCoro::Task<IntentOutcome> confirm(intent::IntentProposal proposal);

private:
    QFuture<void> pause() const;

    AppModel& model_;
    EngineHandle engine_;
    platform::Timers* timers_;
    mutable std::shared_ptr<intent::PathVerdicts> verdicts_;
};

}  // namespace kelvo::app
