#pragma once
// The records of the history journal, journal.jsonl: one event per line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/io_error.h"

namespace kelvo {

struct MovedItem {
    std::string original;  // where the item was
    std::string trashed;   // where the Trash mover put it
    std::uint64_t bytes = 0;

    bool operator==(const MovedItem&) const = default;
};

struct SkippedItem {
    std::string path;
    std::string reason;  // one sentence for the person

    bool operator==(const SkippedItem&) const = default;
};

// One executed plan.
struct TrashedEvent {
    std::string batch_id;
    std::string plan_id;
    std::int64_t at = 0;
    std::string source;
    std::vector<MovedItem> moved;
    std::vector<SkippedItem> skipped;

    bool operator==(const TrashedEvent&) const = default;
};

// One put-back of a batch.
struct RestoredEvent {
    std::string batch_id;
    std::int64_t at = 0;
    std::vector<std::string> restored;
    std::vector<SkippedItem> failed;

    bool operator==(const RestoredEvent&) const = default;
};

using Event = std::variant<TrashedEvent, RestoredEvent>;

// One compact JSON object plus "\n", keys in their fixed order. Paths are
// written with path_escape, so any bytes go in and come back out; a path that
// is UTF-8 reads as it always did. Fails with "path contains invalid UTF-8
// characters" when another text (an id, the source, a reason) is not UTF-8.
IoResult<std::string> encode_event_line(const Event& event);

// The event of one line (without its "\n"), or none when the line does not
// read as an event.
std::optional<Event> decode_event_line(std::string_view line);

}  // namespace kelvo
