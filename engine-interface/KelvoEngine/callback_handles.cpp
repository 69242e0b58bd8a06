/*
 * Keeps scan observers alive in a map and hands out the numbers that stand for them. Insert,
 * lookup and removal take the same lock, so threads may mix them freely. Lookup returns its own
 * strong reference, so an observer in use outlives its removal.
 */
#include "engine-interface/KelvoEngine/callback_handles.h"

#include <limits>

#include "engine-interface/KelvoEngine/fatal_stop.h"

namespace kelvo::client {

std::uint64_t CallbackHandles::insert(std::shared_ptr<ScanObserver> observer) {
    const std::lock_guard guard(lock_);
    const std::uint64_t handle = next_;
    if (handle == std::numeric_limits<std::uint64_t>::max()) fatal_stop("the scan observer handles ran out");
    ++next_;
    observers_.emplace(handle, std::move(observer));
    return handle;
}

std::shared_ptr<ScanObserver> CallbackHandles::get(std::uint64_t handle) const {
    const std::lock_guard guard(lock_);
    const auto found = observers_.find(handle);
    return found != observers_.end() ? found->second : nullptr;
}

bool CallbackHandles::remove(std::uint64_t handle) {
    // Declared before the guard because locals are destroyed in reverse order: the lock opens
    // first, then the reference goes.
    std::shared_ptr<ScanObserver> dropped;  // released after the lock, in case its destructor is slow
    const std::lock_guard guard(lock_);
    const auto found = observers_.find(handle);
    if (found == observers_.end()) return false;
    dropped = std::move(found->second);
    observers_.erase(found);
    return true;
}

CallbackHandles& callback_handles() {
    static CallbackHandles registry;
    return registry;
}

}  // namespace kelvo::client
