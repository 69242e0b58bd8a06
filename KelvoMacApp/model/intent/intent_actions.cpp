/*
 * Carries a typed request from text to action. `understand` turns the text into an intent on the
 * pool; `decide` first brings the data that intent needs up to date, then lets a validator judge
 * it over a snapshot of the stores. A read-only step goes to `perform`, a proposal to `confirm`,
 * which decides afresh and acts only if the same proposal comes out. The stores are read on the
 * calling thread, and the pool works on copies. Where the code goes on to use the model after a
 * wait, it first checks that the model still exists.
 */
#include "KelvoMacApp/model/intent/intent_actions.h"

#include <QPointer>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <set>

#include "KelvoIntent/intent_text.h"
#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/store_outcome.h"
#include "KelvoMacCore/format.h"
#include "platform/wording_table.h"

namespace kelvo::app {

namespace {
// How often `decide` looks again while a scan that is already running holds it up.
constexpr std::chrono::milliseconds kPollInterval{200};
constexpr std::string_view kReviewOpen = "Finish the review that's open first.";

std::string groupText(client::CategoryGroup group) {
    switch (group) {
        case client::CategoryGroup::system: return "system";
        case client::CategoryGroup::developer: return "developer";
        case client::CategoryGroup::ai: return "ai";
        case client::CategoryGroup::downloads: return "downloads";
    }
    return "system";
}

intent::IntentContext::SafetyClass safetyClass(client::Safety safety) {
    using S = intent::IntentContext::SafetyClass;
    switch (safety) {
        case client::Safety::regenerates: return S::regenerates;
        case client::Safety::redownloads: return S::redownloads;
        case client::Safety::costlyToRebuild: return S::costlyToRebuild;
        case client::Safety::personal: return S::personal;
    }
    // A value that matches no case falls to `personal`, not to one of the rebuildable classes.
    return S::personal;
}

// A plain copy without ties to the store, so the validator can read it on the pool while the
// store's list changes.
intent::IntentContext::Category contextCategory(const client::JunkCategory& category) {
    intent::IntentContext::Category out{.id = category.id,
                                        .name = category.name,
                                        .group = groupText(category.group),
                                        .safety = safetyClass(category.safety),
                                        .movable = category.action == client::CategoryAction::moveToTrash,
                                        .items = {}};
    out.items.reserve(category.items.size());
    for (const client::JunkItem& item : category.items)
        out.items.push_back({.path = item.path, .name = item.name, .bytes = item.bytes, .selected = item.selected});
    return out;
}

std::string lastComponent(const std::string& path) {
    std::string_view trimmed(path);
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
    // After trimming, "/Applications/Foo.app/" gives "Foo.app", a name without a slash is returned
    // whole, and "/" alone, which the loop leaves untouched, gives empty text.
    auto slash = trimmed.rfind('/');
    return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

bool sameCategories(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // As sets, order and repeats don't count: a, b, a equals b, a.
    return std::set<std::string>(a.begin(), a.end()) == std::set<std::string>(b.begin(), b.end());
}

// The same proposal: cleanups by their set of categories, the rest by kind
// and subject.
bool sameProposal(const intent::ProposalKind& old, const intent::ProposalKind& fresh) {
    using Case = intent::ProposalKind::Case;
    // A cleanup whose sizes or items changed since it was shown still counts as the same, as long
    // as its categories do.
    if (old.kind == Case::clean && fresh.kind == Case::clean) return sameCategories(old.categoryIDs, fresh.categoryIDs);
    return old == fresh;
}

// Background work is set up outside coroutine bodies (see README).
QFuture<intent::Intent> understandOffMain(QThreadPool& pool, std::string text, intent::IntentVocabulary vocabulary) {
    return offMain(pool, [text = std::move(text), vocabulary = std::move(vocabulary)] {
        return IntentActions::intentRouter().understand(text, vocabulary);
    });
}

QFuture<std::vector<client::HistoryBatch>> historyOffMain(QThreadPool& pool, std::shared_ptr<client::KelvoEngineProtocol> engine) {
    return offMain(pool, [engine = std::move(engine)] { return engine->history(); });
}

QFuture<intent::IntentDecision> decideOffMain(QThreadPool& pool, intent::IntentValidator validator, intent::Intent understood) {
    return offMain(pool, [validator = std::move(validator), understood = std::move(understood)] {
        return validator.decide(understood);
    });
}

std::optional<client::HistoryBatch> findBatch(const std::vector<client::HistoryBatch>& history, const std::string& id) {
    for (const client::HistoryBatch& batch : history)
        if (batch.batchId == id) return batch;
    return std::nullopt;
}

std::optional<client::MalwareMatch> findMatch(const std::optional<client::MalwareScanResult>& result, const std::string& item) {
    if (result)
        for (const client::MalwareMatch& match : result->matches)
            if (match.item == item) return match;
    return std::nullopt;
}
}  // namespace

const intent::IntentRouter& IntentActions::intentRouter() {
    // Built on first use and shared from then on; C++ runs this initialisation once even if two
    // pool threads arrive together.
    static const intent::IntentRouter router = intent::IntentRouter::standard();
    return router;
}

QCoro::Task<intent::Intent> IntentActions::understand(std::string text, intent::IntentVocabulary vocabulary) {
    // Text and vocabulary move into the task, and no member is read after the wait, so no model
    // guard is needed.
    QFuture<intent::Intent> reading = understandOffMain(model_.pool(), std::move(text), std::move(vocabulary));
    intent::Intent understood = co_await reading;
    co_return understood;
}

intent::IntentContext IntentActions::intentContext() const {
    intent::IntentContext context;
    context.home = model_.home();
    for (const client::JunkCategory& category : model_.cleanup().categories())
        context.categories.push_back(contextCategory(category));
    context.junkScanned = model_.cleanup().cleanupState().isDone();
    const UninstallStore& uninstall = model_.uninstall();
    // An app whose size is not known yet counts as 0 bytes.
    for (const AppEntry& entry : uninstall.installedApps())
        context.apps.push_back({.name = entry.app.name, .path = entry.app.path, .bytes = uninstall.size(entry.app.path).value_or(0)});
    context.appsLoaded = uninstall.appsState().isDone();
    // A result without matches still sets `malwareScanned`, which tells a scan that found nothing
    // from no scan at all.
    if (const auto& result = model_.malware().malwareResult()) {
        for (const client::MalwareMatch& match : result->matches) context.findings.push_back({.item = match.item, .rule = match.rule});
        context.malwareScanned = true;
    }
    for (const client::HistoryBatch& batch : model_.runner().history())
        context.batches.push_back({.id = batch.batchId,
                                   .date = batch.at,
                                   .items = std::int64_t(batch.moved.size()),
                                   .bytes = batch.bytes,
                                   .restorable = std::int64_t(batch.restorable)});
    return context;
}

intent::IntentVocabulary IntentActions::intentVocabulary(bool quickAppList) const {
    intent::IntentVocabulary vocabulary;
    for (const client::JunkCategory& category : model_.cleanup().categories())
        vocabulary.categories.push_back({.id = category.id, .name = category.name});
    for (const AppEntry& entry : model_.uninstall().installedApps()) vocabulary.apps.push_back(entry.app.name);
    if (const auto& result = model_.malware().malwareResult())
        for (const client::MalwareMatch& match : result->matches)
            vocabulary.findings.push_back(intent::IntentContext::Finding{.item = match.item, .rule = match.rule}.name());
    // The quick names only fill in for an empty app list, so a loaded list with apps in it wins.
    if (quickAppList && vocabulary.apps.empty()) vocabulary.apps = model_.uninstall().quickAppNames();
    return vocabulary;
}

intent::IntentValidator IntentActions::intentValidator() const {
    auto engine = model_.engine_;
    if (!engine) {
        // Without an engine no path can be checked, so each one is refused with the same text
        // instead of passing unchecked.
        intent::IntentValidator::PathRefusal refusal = [](std::string_view) {
            return std::optional<std::string>(std::string(kNoEngineText));
        };
        return intent::IntentValidator(intentContext(), std::move(refusal), platform::shown_text);
    }
    intent::IntentContext context = intentContext();
    // The verdicts are kept while the engine and the home stay the same.
    if (!verdicts_ || verdictsEngine_.lock() != engine || verdicts_->home() != context.home) {
        // Kept verdicts spare the engine a repeated question about the same path. They hold for
        // one engine and one home folder only, so a change of either starts an empty set; the
        // first call does too, as `verdicts_` is null.
        verdicts_ = std::make_shared<intent::PathVerdicts>(
            context.home, [engine](std::string_view path) { return engine->refusal(std::string(path)); });
        verdictsEngine_ = engine;
    }
    return intent::IntentValidator::keeping(std::move(context), verdicts_, platform::shown_text);
}

QFuture<void> IntentActions::pause() const {
    // A QPromise can't be copied, so a shared pointer lets the timer callbacks hold it; that also
    // keeps the promise alive until the timer fires, after this function has returned. `timers_`,
    // when given, takes the place of Qt's own timer.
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
    QPointer<AppModel> self(&model_);
    switch (intent.action) {
        case intent::IntentAction::clean:
        case intent::IntentAction::freeSpace:
            // A second scan would be refused while one runs, so a running one is waited out in
            // steps of `kPollInterval`. The model may go during a step, hence the test inside the
            // loop.
            while (model_.cleanup().cleanupState().isScanning()) {
                QFuture<void> paused = pause();
                co_await paused;
                if (!self) co_return intent::IntentDecision::passThrough();
            }
            // Only a state that is still idle starts a scan; a finished one is used as it is,
            // however old.
            if (model_.cleanup().cleanupState().isIdle()) {
                co_await model_.cleanup().scanCleanup();
                if (!self) co_return intent::IntentDecision::passThrough();
            }
            break;
        case intent::IntentAction::uninstall:
            while (model_.uninstall().appsState().isScanning()) {
                QFuture<void> paused = pause();
                co_await paused;
                if (!self) co_return intent::IntentDecision::passThrough();
            }
            // Also true when a load just waited for ended without apps; it is then tried once
            // more.
            if (model_.uninstall().installedApps().empty()) {
                co_await model_.uninstall().loadApps();
                if (!self) co_return intent::IntentDecision::passThrough();
            }
            break;
        case intent::IntentAction::restore:
            if (auto engine = model_.engine_) {
                QFuture<std::vector<client::HistoryBatch>> reading = historyOffMain(model_.pool(), engine);
                std::vector<client::HistoryBatch> history = co_await reading;
                if (!self) co_return intent::IntentDecision::passThrough();
                // Stored before `intentValidator` runs below, because `intentContext` takes its
                // batches from the runner.
                model_.runner().replaceHistory(std::move(history));
            }
            break;
        // Other actions are judged on what the stores hold now.
        default:
            break;
    }
    // The validator asks the engine's path guard for every proposed item, so
    // it runs on the pool over the snapshot taken here.
    QFuture<intent::IntentDecision> deciding = decideOffMain(model_.pool(), intentValidator(), std::move(intent));
    intent::IntentDecision decision = co_await deciding;
    co_return decision;
}

void IntentActions::perform(const intent::ReadOnlyStep& step) {
    using Case = intent::ReadOnlyStep::Case;
    switch (step.kind) {
        case Case::openPage:
            // A page name with no counterpart in the app leaves the page as it is; the category is
            // inspected all the same.
            if (auto page = pageFromRaw(intent::rawValue(step.page))) model_.setPage(*page);
            if (step.categoryID) model_.inspect(Inspected::category(*step.categoryID));
            break;
        case Case::explain:
            model_.sidekick().open();
            model_.sidekick().send(step.utterance, false);
            break;
        case Case::scanJunk:
            // The returned task can be dropped: a QCoro task starts at the call and runs on by
            // itself, and its progress shows in the store's state.
            model_.cleanup().scanCleanup();
            break;
        case Case::securityCheck:
            model_.setPage(Page::security);
            model_.security().runSecurityCheck();
            break;
        case Case::malwareScan:
            model_.setPage(Page::security);
            model_.malware().runMalwareScan();
            break;
    }
}

// The proposal may be old by the time it is accepted, so it is not carried out as it stands. Its
// intent is decided again, and a different result goes back as changed.
QCoro::Task<IntentOutcome> IntentActions::confirm(intent::IntentProposal proposal) {
    QPointer<AppModel> self(&model_);
    intent::IntentDecision fresh = co_await decide(proposal.intent);
    // Once the model is gone nobody reads the outcome.
    if (!self) co_return IntentOutcome::changed(std::move(fresh));
    // Points into `fresh`, so `fresh` may be moved only on the way out, once `now` is no longer
    // read.
    const intent::IntentProposal* now = fresh.proposal();
    if (!now || !sameProposal(proposal.kind, now->kind)) co_return IntentOutcome::changed(std::move(fresh));

    using Case = intent::ProposalKind::Case;
    switch (now->kind.kind) {
        case Case::clean: {
            if (!model_.engine_) co_return IntentOutcome::failed(std::string(kNoEngineText) + ".");
            // Checked here to spare making a plan, and again after the wait.
            if (model_.runner().reviewingPlan()) co_return IntentOutcome::failed(std::string(kReviewOpen));
            std::vector<client::PlanEntry> entries;
            entries.reserve(now->entries.size());
            for (const intent::IntentPlanEntry& entry : now->entries)
                entries.push_back({.path = entry.path, .bytes = entry.bytes, .category = entry.categoryID});
            std::optional<client::CleanupPlan> plan = co_await model_.runner().makeOwnPlan(std::move(entries));
            if (!self) co_return IntentOutcome::changed(std::move(fresh));
            if (!plan) co_return IntentOutcome::failed(std::string(kNoEngineText) + ".");
            // An agent's review may have opened while the plan was made: it
            // stays, and this plan is not put over it.
            if (model_.runner().reviewingPlan()) co_return IntentOutcome::failed(std::string(kReviewOpen));
            // The engine can leave entries out of the plan, so a list that was not empty may still
            // yield no items.
            if (plan->items.empty())
                co_return IntentOutcome::failed("Kelvo's safety rules refused every item, so there's nothing to review.");
            // Worded first, because the next call moves the plan away.
            const std::string line = "Opened the review: " + format::count(std::int64_t(plan->items.size()), "item", "items") +
                                     ", " + format::upTo(plan->bytes) + ".";
            model_.runner().openOwnReview(std::move(*plan));
            co_return IntentOutcome::handedOn(line);
        }
        case Case::uninstall: {
            // The proposal carries just a subject, so the entry is looked up again and may be gone
            // by now.
            std::optional<AppEntry> entry = model_.uninstall().entry(now->kind.subject);
            if (!entry) co_return IntentOutcome::failed("That app isn't installed any more.");
            if (model_.runner().reviewingPlan()) co_return IntentOutcome::failed(std::string(kReviewOpen));
            const std::string name = entry->app.name;
            StoreOutcome outcome = co_await model_.uninstall().uninstall(*entry);
            if (!self) co_return IntentOutcome::changed(std::move(fresh));
            // Done means the review is open and nothing has moved yet, so the outcome is handed
            // on, not done.
            if (outcome.ending == StoreOutcome::Ending::done)
                co_return IntentOutcome::handedOn("Opened the uninstall review for " + intent::IntentText::display(name, 60) + ".");
            co_return IntentOutcome::cancelled("Not uninstalled.");
        }
        case Case::quarantine: {
            const std::string path = now->kind.subject;
            std::optional<client::MalwareMatch> match = findMatch(model_.malware().malwareResult(), path);
            if (!match) co_return IntentOutcome::failed("That finding isn't in the last scan any more.");
            StoreOutcome outcome = co_await model_.malware().quarantine(*match);
            if (!self) co_return IntentOutcome::changed(std::move(fresh));
            // Judged by whether anything moved, so any ending without a moved item reads "Not
            // quarantined."
            if (outcome.movedAny())
                co_return IntentOutcome::done("Quarantined " + intent::IntentText::display(lastComponent(path), 60) +
                                              ". Put it back from the Security check.");
            co_return IntentOutcome::cancelled("Not quarantined.");
        }
        case Case::restore: {
            const std::string id = now->kind.subject;
            std::optional<client::HistoryBatch> batch = findBatch(model_.runner().history(), id);
            if (!batch) co_return IntentOutcome::failed("That cleanup isn't in History any more.");
            StoreOutcome outcome = co_await model_.runner().restore(*batch);
            if (!self) co_return IntentOutcome::changed(std::move(fresh));
            if (outcome.ending == StoreOutcome::Ending::failed) co_return IntentOutcome::failed(outcome.error);
            // The count comes from the paths the outcome lists as moved, which can be fewer than
            // the batch held.
            co_return IntentOutcome::done("Put back " + format::count(std::int64_t(outcome.moved.size()), "item", "items") + ".");
        }
    }
    // Reached for a kind none of the cases handles; nothing has been done then.
    co_return IntentOutcome::changed(std::move(fresh));
}

}  // namespace kelvo::app
