#pragma once
// Engine values in the boundary's encoding, field by field in declared order.
// Encoding throws wire::TooLongToEncode for a text or list longer than the
// encoding can count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine-interface/ffi/junk_records.h"
#include "engine-interface/ffi/kelvo_error.h"
#include "engine-interface/ffi/malware_records.h"
#include "engine-interface/ffi/map_records.h"
#include "engine-interface/ffi/plan_records.h"
#include "engine-interface/wire/byte_writer.h"

namespace kelvo::ffi {

void put(wire::ByteWriter& out, std::string_view text);
inline void put(wire::ByteWriter& out, const std::string& text) { put(out, std::string_view(text)); }
inline void put(wire::ByteWriter& out, std::uint32_t v) { out.u32(v); }
inline void put(wire::ByteWriter& out, std::uint64_t v) { out.u64(v); }
inline void put(wire::ByteWriter& out, std::int64_t v) { out.i64(v); }
inline void put(wire::ByteWriter& out, bool v) { out.flag(v); }

void put(wire::ByteWriter& out, Safety v);
void put(wire::ByteWriter& out, CategoryGroup v);
void put(wire::ByteWriter& out, CategoryAction v);
void put(wire::ByteWriter& out, MapNodeKind v);

void put(wire::ByteWriter& out, const PlanEntry& v);
void put(wire::ByteWriter& out, const PathIssue& v);
void put(wire::ByteWriter& out, const CleanupPlan& v);
void put(wire::ByteWriter& out, const TrashReport& v);
void put(wire::ByteWriter& out, const MovedEntry& v);
void put(wire::ByteWriter& out, const HistoryBatch& v);
void put(wire::ByteWriter& out, const RestoreResult& v);
void put(wire::ByteWriter& out, const JunkItem& v);
void put(wire::ByteWriter& out, const JunkCategory& v);
void put(wire::ByteWriter& out, const JunkScan& v);
void put(wire::ByteWriter& out, const MapSummary& v);
void put(wire::ByteWriter& out, const MapNode& v);
void put(wire::ByteWriter& out, const RulesInfo& v);
void put(wire::ByteWriter& out, const MalwareMatch& v);
void put(wire::ByteWriter& out, const MalwareScanResult& v);
void put(wire::ByteWriter& out, const QuarantinedItem& v);
void put(wire::ByteWriter& out, const KelvoError& v);

template <typename T>
void put(wire::ByteWriter& out, const std::optional<T>& v) {
    out.u8(v ? 1 : 0);
    if (v) put(out, *v);
}

template <typename T>
void put(wire::ByteWriter& out, const std::vector<T>& list) {
    out.length(list.size());
    for (const T& element : list) put(out, element);
}

// The bytes of one whole value.
template <typename T>
std::string encode_value(const T& value) {
    wire::ByteWriter out;
    put(out, value);
    return out.take();
}

}  // namespace kelvo::ffi
