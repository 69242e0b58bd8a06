// Plans, execution reports, history batches and restore results as records.

#include "engine-interface/ffi/record_builders.h"
#include "engine/guard/refusal.h"
#include "engine/base/path_escape.h"

namespace kelvo::ffi {

namespace {

std::vector<PathIssue> issues_of(const std::vector<SkippedItem>& items) {
    std::vector<PathIssue> issues;
    issues.reserve(items.size());
    for (const SkippedItem& item : items) issues.push_back({path_escape::escaped(item.path), item.reason});
    return issues;
}

}  // namespace

std::vector<std::string> path_texts(const std::vector<std::string>& paths) {
    std::vector<std::string> texts;
    texts.reserve(paths.size());
    for (const std::string& p : paths) texts.push_back(path_escape::escaped(p));
    return texts;
}

CleanupPlan cleanup_plan_record(const MadePlan& made) {
    const Plan& plan = made.plan;
    CleanupPlan record{plan.id, plan.bytes, plan.expires, plan.source, {}, {}};
    record.items.reserve(plan.items.size());
    for (const PlanItem& item : plan.items) record.items.push_back({path_escape::escaped(item.path), item.bytes, item.category});
    record.rejected.reserve(made.rejected.size());
    for (const Rejected& refused : made.rejected) {
        record.rejected.push_back({path_escape::escaped(refused.path), std::string(refusal_text(refused.reason))});
    }
    return record;
}

TrashReport trash_report_record(const ExecuteReport& report) {
    return {report.batch_id, report.moved.size(), report.bytes, issues_of(report.skipped)};
}

HistoryBatch history_batch_record(const Batch& batch) {
    HistoryBatch record{
        batch.batch_id,           batch.at,        batch.source, batch.bytes, {}, issues_of(batch.skipped),
        path_texts(batch.restored), batch.restorable};
    record.moved.reserve(batch.moved.size());
    for (const MovedItem& item : batch.moved) {
        record.moved.push_back({path_escape::escaped(item.original), path_escape::escaped(item.trashed), item.bytes});
    }
    return record;
}

RestoreResult restore_result_record(const RestoreOutcome& outcome) {
    return {path_texts(outcome.restored), issues_of(outcome.failed)};
}

}  // namespace kelvo::ffi
