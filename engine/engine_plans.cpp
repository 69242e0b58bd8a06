// The plan operations of the engine facade: make, confirm, execute.

#include "engine/engine.h"
#include "engine/base/identifier.h"
#include "engine/base/saturating.h"

namespace kelvo {

// Drops expired plans on each call, so abandoned ones do not pile up, then stores a copy under an
// id that no stored plan uses. The expiry test agrees with confirm() and execute(): with expires =
// 100, a plan still counts at second 100 and is gone at 101.
MadePlan Engine::make_plan(std::vector<PlanRequest> requests, std::string source) {
    MadePlan made = plan::make_plan(safety_, data_dir_, std::move(requests), std::move(source), clock_);
    const std::int64_t now = clock_.now_seconds();
    std::lock_guard guard(plans_lock_);
    std::erase_if(plans_, [&](const auto& entry) { return entry.second.expires < now; });
    // An id must name one plan only.
    while (plans_.contains(made.plan.id)) made.plan.id = new_identifier();
    plans_[made.plan.id] = made.plan;
    return made;
}

// The token is stored while the plan lock is still held, so execute() cannot take the plan in
// between. Lock order is plans, then confirmations; execute() holds one at a time, so the two
// cannot deadlock. Confirming again replaces the earlier token.
std::expected<std::string, EngineError> Engine::confirm(std::string_view plan_id) {
    std::lock_guard plans_guard(plans_lock_);
    const auto found = plans_.find(plan_id);
    if (found == plans_.end()) return std::unexpected(EngineError::unknown_plan());
    if (clock_.now_seconds() > found->second.expires) return std::unexpected(EngineError::plan_expired());
    std::string token = new_identifier() + new_identifier();
    std::lock_guard confirmations_guard(confirmations_lock_);
    confirmations_[std::string(plan_id)] = token;
    return token;
}

std::expected<ExecuteReport, EngineError> Engine::execute(std::string_view plan_id, std::string_view token) {
    {
        std::lock_guard guard(confirmations_lock_);
        const auto found = confirmations_.find(plan_id);
        if (found == confirmations_.end() || found->second != token) return std::unexpected(EngineError::not_confirmed());
        // Spent before the plan is looked up, so of two calls with the same token only one gets
        // past here. A wrong token leaves the confirmation standing.
        confirmations_.erase(found);
    }
    Plan plan;
    {
        std::lock_guard guard(plans_lock_);
        const auto found = plans_.find(plan_id);
        if (found == plans_.end()) return std::unexpected(EngineError::unknown_plan());
        // Taken out of the map, so the moves below run without the lock and the plan cannot run
        // twice; a failure after this point needs a new plan.
        plan = std::move(found->second);
        plans_.erase(found);
    }
    if (clock_.now_seconds() > plan.expires) return std::unexpected(EngineError::plan_expired());

    ExecuteReport report;
    report.batch_id = new_identifier();
    // Recorded before anything moves, so a crash cannot lose what this run moved.
    TrashedEvent planned{report.batch_id, plan.id, clock_.now_seconds(), plan.source, {}, {}};
    for (const auto& item : plan.items) planned.moved.push_back({item.path, {}, item.bytes});
    auto run = journal_.begin_run(planned);
    if (!run) return std::unexpected(EngineError::from_io(run.error()));

    for (const auto& item : plan.items) {
        // Checked again just before the move, as the disk may have changed since planning; a
        // refusal skips this item alone.
        const auto anchored = plan::recheck(safety_, data_dir_, item);
        if (!anchored) {
            report.skipped.push_back({item.path, std::string(refusal_text(anchored.error()))});
            continue;
        }
        auto moved = trasher_->trash_at(*anchored, item.path);
        if (!moved) {
            report.skipped.push_back({item.path, moved.error().message});
            continue;
        }
        report.moved.push_back({item.path, std::move(*moved), item.bytes});
        report.bytes = saturating_add(report.bytes, item.bytes);
    }
    // Carries the planned event's batch id, now with the actual results. If the append fails, the
    // caller gets an error although items may have moved, and finish() is not reached.
    const TrashedEvent event{report.batch_id, plan.id, clock_.now_seconds(), plan.source, report.moved, report.skipped};
    if (auto appended = journal_.append(event); !appended) return std::unexpected(EngineError::from_io(appended.error()));
    run->finish();
    return report;
}

}  // namespace kelvo
