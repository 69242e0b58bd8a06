#pragma once
// Sizing the junk scan's candidates, one pool task each, with the storage
// walk's own path size.

#include <cstddef>
#include <vector>

#include "engine/base/cancel_token.h"
#include "engine/cleanup/candidate.h"
#include "engine/cleanup/scanner.h"
#include "engine/cleanup/scan_result.h"

namespace kelvo::cleanup {

struct SizedItem {
    CleanupItem item;        // unselected, no note
    std::size_t candidate;   // index of the candidate it was made from
};

// Items of the candidates that could be sized and hold at least one allocated
// byte, in candidate order. Candidates not yet sized when `cancel` is set, and
// those whose size cannot be read, are dropped; only the sized ones are
// reported to `on_progress` (which may be empty), against the total number
// of candidates. Blocks until done.
std::vector<SizedItem> size_candidates(const std::vector<Candidate>& candidates, const CancelToken& cancel,
                                       const SizingProgress& on_progress);

}  // namespace kelvo::cleanup
