#pragma once
// Engine values turned into the records that cross the boundary. Every path
// becomes text with path_escape, so that it names the same file when it comes
// back; other texts made from outside bytes (names, rule metadata) are
// decoded as UTF-8 with U+FFFD for each invalid sequence. Numbers, flags and
// order are kept. Building never fails.

#include <string>
#include <vector>

#include "engine-interface/ffi/junk_records.h"
#include "engine-interface/ffi/malware_records.h"
#include "engine-interface/ffi/map_records.h"
#include "engine-interface/ffi/plan_records.h"
#include "engine/cleanup/scan_result.h"
#include "engine/journal/journal.h"
#include "engine/malware/malware_report.h"
#include "engine/malware/quarantine_record.h"
#include "engine/malware/rule_set.h"
#include "engine/journal/plan.h"
#include "engine/tree/tree.h"

namespace kelvo::ffi {

std::vector<std::string> path_texts(const std::vector<std::string>& paths);

CleanupPlan cleanup_plan_record(const MadePlan& made);
TrashReport trash_report_record(const ExecuteReport& report);
HistoryBatch history_batch_record(const Batch& batch);
RestoreResult restore_result_record(const RestoreOutcome& outcome);

JunkScan junk_scan_record(const cleanup::ScanResult& result);

// The tree's root path and counts, with the root node's bytes and files.
MapSummary map_summary_record(const tree::Tree& tree);
// The node `id`, which must exist in `tree`.
MapNode map_node_record(const tree::Tree& tree, tree::NodeId id);

RulesInfo rules_info_record(const malware::RuleSet& rules);
MalwareScanResult malware_scan_record(const malware::MalwareReport& report);
QuarantinedItem quarantined_item_record(const malware::QuarantineRecord& record);

}  // namespace kelvo::ffi
