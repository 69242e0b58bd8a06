#pragma once
// Decoding the engine's value buffers into the interface's records ("lifting").
// Reading past the end is bufferOverflow, an optional tag other than 0 or 1
// unexpectedOptionalTag, an enum code outside its cases unexpectedEnumCase,
// and bytes left after the value incompleteData.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine-interface/KelvoEngine/bridge_error.h"
#include "engine-interface/KelvoEngine/call_error.h"
#include "engine-interface/KelvoEngine/engine_call.h"
#include "engine-interface/KelvoEngine/junk_records.h"
#include "engine-interface/KelvoEngine/kelvo_error.h"
#include "engine-interface/KelvoEngine/malware_records.h"
#include "engine-interface/KelvoEngine/map_records.h"
#include "engine-interface/KelvoEngine/plan_records.h"
#include "engine-interface/kelvo_ffi.h"
#include "engine-interface/wire/byte_reader.h"

namespace kelvo::client {

// Reads the primitive values; throws BridgeError.
class ValueReader {
public:
    explicit ValueReader(std::string_view bytes) : in_(bytes) {}

    std::uint8_t u8();
    std::uint32_t u32();
    std::int32_t i32();
    std::uint64_t u64();
    std::int64_t i64();
    std::string string();
    // A sequence's element count.
    std::size_t count();
    // true for 1, false for 0.
    bool optional_tag();

    std::size_t remaining() const { return in_.remaining(); }

private:
    wire::ByteReader in_;
};

void read(ValueReader& in, std::string& out);
// A path: the text on the wire holds the escape of path_escape; `out` gets
// the file system's bytes back.
void read_path(ValueReader& in, std::string& out);
void read_paths(ValueReader& in, std::vector<std::string>& out);
void read(ValueReader& in, std::uint32_t& out);
void read(ValueReader& in, std::uint64_t& out);
void read(ValueReader& in, std::int64_t& out);
void read(ValueReader& in, bool& out);

void read(ValueReader& in, Safety& out);
void read(ValueReader& in, CategoryGroup& out);
void read(ValueReader& in, CategoryAction& out);
void read(ValueReader& in, MapNodeKind& out);

void read(ValueReader& in, PlanEntry& out);
void read(ValueReader& in, PathIssue& out);
void read(ValueReader& in, CleanupPlan& out);
void read(ValueReader& in, TrashReport& out);
void read(ValueReader& in, MovedEntry& out);
void read(ValueReader& in, HistoryBatch& out);
void read(ValueReader& in, RestoreResult& out);
void read(ValueReader& in, JunkItem& out);
void read(ValueReader& in, JunkCategory& out);
void read(ValueReader& in, JunkScan& out);
void read(ValueReader& in, MapSummary& out);
void read(ValueReader& in, MapNode& out);
void read(ValueReader& in, RulesInfo& out);
void read(ValueReader& in, MalwareMatch& out);
void read(ValueReader& in, MalwareScanResult& out);
void read(ValueReader& in, QuarantinedItem& out);
void read(ValueReader& in, KelvoError& out);

template <typename T>
void read(ValueReader& in, std::optional<T>& out) {
    out.reset();
    if (in.optional_tag()) {
        T value{};
        read(in, value);
        out = std::move(value);
    }
}

template <typename T>
void read(ValueReader& in, std::vector<T>& out) {
    const std::size_t n = in.count();
    out.clear();
    // Not reserved from the count: a count the bytes cannot back must end as
    // bufferOverflow, not as a huge allocation.
    for (std::size_t i = 0; i < n; ++i) {
        T element{};
        read(in, element);
        out.push_back(std::move(element));
    }
}

// One whole value from `bytes`.
template <typename T>
std::expected<T, BridgeError> decode_value(std::string_view bytes) {
    try {
        ValueReader in(bytes);
        T value{};
        read(in, value);
        if (in.remaining() != 0) return std::unexpected(BridgeError::of(BridgeError::Case::incompleteData));
        return value;
    } catch (const BridgeError& error) {
        return std::unexpected(error);
    }
}

// Decodes a value buffer from the engine and gives the buffer back, decoded
// or not.
template <typename T>
EngineResult<T> lift(CallBuffer buffer) {
    auto value = decode_value<T>(bytes_of(buffer));
    give_back(buffer);
    if (!value) return std::unexpected(value.error());
    return std::move(*value);
}

}  // namespace kelvo::client
