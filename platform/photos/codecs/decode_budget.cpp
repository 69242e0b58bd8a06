/*
 * Counts held bytes under one mutex; acquire blocks until a destroyed lease gives back enough.
 */
#include "platform/photos/codecs/decode_budget.h"

namespace kelvo::platform {

DecodeBudget::Lease DecodeBudget::acquire(std::size_t bytes) {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return held_ == 0 || held_ + bytes <= capacity_; });
    held_ += bytes;
    return Lease(*this, bytes);
}

std::size_t DecodeBudget::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void DecodeBudget::release(std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        held_ -= bytes;
    }
    // Waiters want different sizes, so waking just one could pick one that still does not fit.
    freed_.notify_all();
}

}  // namespace kelvo::platform
