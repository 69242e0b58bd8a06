/*
 * Provides googletest printers for skipped, moved and rejected records, placed in the records' own
 * namespace so that argument-dependent lookup finds them.
 */
#pragma once
// Readable failure messages for the engine's records.

#include <ostream>

#include "engine/journal/journal_event.h"
#include "engine/journal/plan.h"

namespace kelvo {

inline void PrintTo(const SkippedItem& item, std::ostream* os) { *os << "{" << item.path << ": " << item.reason << "}"; }
inline void PrintTo(const MovedItem& item, std::ostream* os) {
    *os << "{" << item.original << " -> " << item.trashed << ", " << item.bytes << "}";
}
// The reason prints as its enum's number.
inline void PrintTo(const Rejected& item, std::ostream* os) {
    *os << "{" << item.path << ": " << static_cast<int>(item.reason) << "}";
}

}  // namespace kelvo
