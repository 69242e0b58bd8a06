#pragma once
// How a storage walk tells its caller how far it has got.

#include <atomic>
#include <cstdint>
#include <functional>

namespace kelvo::tree {

// Running counts of one walk, owned by the caller, all zero when the walk
// starts, changed by the walk's workers only through atomic additions (relaxed:
// a reader sees each count on its own, not one consistent snapshot).
struct WalkCounters {
    std::atomic<std::uint64_t> files{0};       // entries counted as files (not folders, not links), placeholders included
    std::atomic<std::uint64_t> folders{0};     // folders the walk was asked to walk, the root included
    std::atomic<std::uint64_t> bytes{0};       // bytes counted for files, after the hard-link and placeholder rules
    std::atomic<std::uint64_t> unreadable{0};  // folders whose listing failed
};

// What a progress report carries: the counters read at the moment of the report.
struct WalkProgress {
    std::uint64_t files = 0;
    std::uint64_t folders = 0;
    std::uint64_t bytes = 0;

    bool operator==(const WalkProgress&) const = default;
};

// Called at most once per 100 ms of walk time, never in the first 100 ms, and
// never after the walk returned; there is no final report. It runs on whichever
// pool worker wins the report, so it must be safe to call from any thread. An
// empty function means no reports. An exception it throws ends the walk, which
// then fails with the exception's text.
using WalkProgressCallback = std::function<void(const WalkProgress&)>;

}  // namespace kelvo::tree
