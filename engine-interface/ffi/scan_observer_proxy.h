#pragma once
// The application's observer as the engine sees it: a handle the application
// issued, reached through the table of plain functions it registered once.
// One proxy per scan call; when it goes, the table's free entry releases the
// handle, exactly once.

#include <cstdint>

#include "engine-interface/ffi/scan_observer.h"
#include "engine-interface/kelvo_ffi.h"

namespace kelvo::ffi {

// Stores the application's table for the whole process (a later call replaces
// it; null empties the slot).
void register_observer_table(const ScanObserverTable* table);

class ScanObserverProxy final : public ScanObserver {
public:
    explicit ScanObserverProxy(std::uint64_t handle) : handle_(handle) {}
    ~ScanObserverProxy() override;
    ScanObserverProxy(const ScanObserverProxy&) = delete;
    ScanObserverProxy& operator=(const ScanObserverProxy&) = delete;

    // Throw std::runtime_error when no table is registered or the entry reports
    // a failure: "Callback interface method returned unexpected error" for code
    // 1, "Callback interface failure: " and the quoted reason for any other.
    void walked(std::uint64_t files, std::uint64_t folders, std::uint64_t bytes) override;
    void sized(std::uint64_t done, std::uint64_t total) override;

    std::uint64_t handle() const { return handle_; }

private:
    std::uint64_t handle_;
};

}  // namespace kelvo::ffi
