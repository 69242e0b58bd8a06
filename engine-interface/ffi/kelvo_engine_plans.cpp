// Plans, their execution, the history and putting batches back.

#include "engine-interface/ffi/engine_failure.h"
#include "engine-interface/ffi/kelvo_engine.h"
#include "engine-interface/ffi/record_builders.h"
#include "engine/base/path_escape.h"

namespace kelvo::ffi {

CleanupPlan KelvoEngine::make_plan(const std::vector<PlanEntry>& entries, std::string source) {
    std::vector<PlanRequest> requests;
    requests.reserve(entries.size());
    // One request per entry, in the caller's order and with duplicates kept. Only the path needs
    // converting.
    for (const PlanEntry& entry : entries) requests.push_back({path_escape::unescaped(entry.path), entry.category, entry.bytes});
    return cleanup_plan_record(engine_->make_plan(std::move(requests), std::move(source)));
}

// Both steps use the same plan_id, and a failed confirmation returns before anything is executed.
Outcome<TrashReport> KelvoEngine::confirm_and_execute(const std::string& plan_id) {
    const auto token = engine_->confirm(plan_id);
    if (!token) return std::unexpected(failed_with(token.error().text()));
    const auto report = engine_->execute(plan_id, *token);
    // The token is dropped with this return, so a further attempt has to go through confirm again.
    if (!report) return std::unexpected(failed_with(report.error().text()));
    return trash_report_record(*report);
}

std::vector<HistoryBatch> KelvoEngine::history() const {
    const std::vector<Batch> batches = engine_->batches();
    std::vector<HistoryBatch> records;
    records.reserve(batches.size());
    // The records keep the order in which the engine lists its batches.
    for (const Batch& batch : batches) records.push_back(history_batch_record(batch));
    return records;
}

// batch_id is an identifier and not a path, so it reaches the engine without unescaping.
Outcome<RestoreResult> KelvoEngine::restore(const std::string& batch_id) {
    const auto outcome = engine_->restore(batch_id);
    if (!outcome) return std::unexpected(failed_with(outcome.error().text()));
    return restore_result_record(*outcome);
}

}  // namespace kelvo::ffi
