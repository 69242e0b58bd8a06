#pragma once
// Progress of the engine's long scans, implemented by the application. The
// engine calls it on its worker threads, several at once and possibly out of
// order, and never after the scan call has returned: an implementation must be
// safe to call from any thread, must return quickly and must not wait for the
// main thread.

#include <cstdint>

namespace kelvo::client {

class ScanObserver {
public:
    virtual ~ScanObserver() = default;
    // Running totals of a storage walk.
    virtual void walked(std::uint64_t files, std::uint64_t folders, std::uint64_t bytes) = 0;
    // Items (or files) finished out of the total, in a junk or malware scan.
    virtual void sized(std::uint64_t done, std::uint64_t total) = 0;
};

}  // namespace kelvo::client
