#pragma once
// What the engine object tells about a running scan. Called from pool
// workers, several at once and possibly out of order, always before the scan
// operation returns. A report that cannot be delivered throws, which ends the
// scan as an internal fault.

#include <cstdint>
#include <functional>

namespace kelvo::ffi {

class ScanObserver {
public:
    virtual ~ScanObserver() = default;
    // Running totals of a storage walk.
    virtual void walked(std::uint64_t files, std::uint64_t folders, std::uint64_t bytes) = 0;
    // Items (or files) finished out of the total.
    virtual void sized(std::uint64_t done, std::uint64_t total) = 0;
};

// A progress function for the scans that count items (or files) done out of a
// total, handing each report to `observer`'s sized(); empty when there is no
// observer, so the scan reports nothing.
inline std::function<void(std::uint64_t done, std::uint64_t total)> sized_progress(ScanObserver* observer) {
    if (observer == nullptr) return {};
    return [observer](std::uint64_t done, std::uint64_t total) { observer->sized(done, total); };
}

}  // namespace kelvo::ffi
