#include "engine-interface/ffi/value_encoder.h"

namespace kelvo::ffi {

namespace {

// An enum case crosses as its position counted from 1.
template <typename E>
void put_case(wire::ByteWriter& out, E v) {
    out.i32(static_cast<std::int32_t>(v) + 1);
}

}  // namespace

void put(wire::ByteWriter& out, std::string_view text) { out.string(text); }

void put(wire::ByteWriter& out, Safety v) { put_case(out, v); }
void put(wire::ByteWriter& out, CategoryGroup v) { put_case(out, v); }
void put(wire::ByteWriter& out, CategoryAction v) { put_case(out, v); }
void put(wire::ByteWriter& out, MapNodeKind v) { put_case(out, v); }

void put(wire::ByteWriter& out, const PlanEntry& v) {
    put(out, v.path);
    put(out, v.bytes);
    put(out, v.category);
}

void put(wire::ByteWriter& out, const PathIssue& v) {
    put(out, v.path);
    put(out, v.reason);
}

void put(wire::ByteWriter& out, const CleanupPlan& v) {
    put(out, v.id);
    put(out, v.bytes);
    put(out, v.expires_at);
    put(out, v.source);
    put(out, v.items);
    put(out, v.rejected);
}

void put(wire::ByteWriter& out, const TrashReport& v) {
    put(out, v.batch_id);
    put(out, v.moved);
    put(out, v.bytes_moved);
    put(out, v.skipped);
}

void put(wire::ByteWriter& out, const MovedEntry& v) {
    put(out, v.original);
    put(out, v.trashed);
    put(out, v.bytes);
}

void put(wire::ByteWriter& out, const HistoryBatch& v) {
    put(out, v.batch_id);
    put(out, v.at);
    put(out, v.source);
    put(out, v.bytes);
    put(out, v.moved);
    put(out, v.skipped);
    put(out, v.restored);
    put(out, v.restorable);
}

void put(wire::ByteWriter& out, const RestoreResult& v) {
    put(out, v.restored);
    put(out, v.failed);
}

void put(wire::ByteWriter& out, const JunkItem& v) {
    put(out, v.path);
    put(out, v.name);
    put(out, v.bytes);
    put(out, v.files);
    put(out, v.newest_mtime);
    put(out, v.safety);
    put(out, v.selected);
    put(out, v.note);
}

void put(wire::ByteWriter& out, const JunkCategory& v) {
    put(out, v.id);
    put(out, v.name);
    put(out, v.group);
    put(out, v.safety);
    put(out, v.action);
    put(out, v.explain);
    put(out, v.items);
    put(out, v.bytes);
    put(out, v.selected_bytes);
}

void put(wire::ByteWriter& out, const JunkScan& v) {
    put(out, v.categories);
    put(out, v.needs_access);
}

void put(wire::ByteWriter& out, const MapSummary& v) {
    put(out, v.root);
    put(out, v.bytes);
    put(out, v.files);
    put(out, v.unreadable_folders);
    put(out, v.cloud_placeholders);
    put(out, v.hard_link_bytes_skipped);
    put(out, v.elapsed_ms);
    put(out, v.cancelled);
}

void put(wire::ByteWriter& out, const MapNode& v) {
    put(out, v.id);
    put(out, v.parent);
    put(out, v.name);
    put(out, v.path);
    put(out, v.bytes);
    put(out, v.files);
    put(out, v.kind);
    put(out, v.mtime);
    put(out, v.atime);
    put(out, v.child_count);
}

void put(wire::ByteWriter& out, const RulesInfo& v) {
    put(out, v.rules);
    put(out, v.skipped_files);
}

void put(wire::ByteWriter& out, const MalwareMatch& v) {
    put(out, v.path);
    put(out, v.item);
    put(out, v.rule);
    put(out, v.description);
    put(out, v.author);
    put(out, v.source);
    put(out, v.severity);
}

void put(wire::ByteWriter& out, const MalwareScanResult& v) {
    put(out, v.files_scanned);
    put(out, v.files_skipped);
    put(out, v.bytes_scanned);
    put(out, v.matches);
    put(out, v.elapsed_ms);
    put(out, v.cancelled);
}

void put(wire::ByteWriter& out, const QuarantinedItem& v) {
    put(out, v.id);
    put(out, v.original);
    put(out, v.stored);
    put(out, v.rule);
    put(out, v.at);
    put(out, v.resolved);
}

void put(wire::ByteWriter& out, const KelvoError& v) {
    out.i32(1);  // the case Failed
    put(out, v.message);
}

}  // namespace kelvo::ffi
