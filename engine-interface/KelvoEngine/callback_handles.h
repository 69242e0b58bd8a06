#pragma once
// The observers of scan calls in progress, by the handle the engine knows them
// by. Handles start at 1, increase by one per registration and are never
// reused; the same observer passed to two calls gets two handles. The lock is
// held only to read or change the map, never while an observer runs.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "engine-interface/KelvoEngine/scan_observer.h"

namespace kelvo::client {

class CallbackHandles {
public:
    // Keeps a strong reference under a new handle. Running out of handles is
    // a fatal stop.
    std::uint64_t insert(std::shared_ptr<ScanObserver> observer);
    // The observer under `handle`, or null when there is none.
    std::shared_ptr<ScanObserver> get(std::uint64_t handle) const;
    // Drops the entry; false when there was none.
    bool remove(std::uint64_t handle);
    bool contains(std::uint64_t handle) const { return get(handle) != nullptr; }

private:
    mutable std::mutex lock_;
    std::map<std::uint64_t, std::shared_ptr<ScanObserver>> observers_;
    std::uint64_t next_ = 1;
};

// The process's one registry, made on first use.
CallbackHandles& callback_handles();

}  // namespace kelvo::client
