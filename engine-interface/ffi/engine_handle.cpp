/*
 * Keeps an engine alive through an atomic count stored beside it and hands out the allocation's
 * address as an opaque handle. The count starts at one and clones add to it. A release, direct or
 * through EngineReference's destructor, deletes the allocation when it takes the last reference.
 */
#include "engine-interface/ffi/engine_handle.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine-interface/ffi/call_buffer.h"

namespace kelvo::ffi {

namespace {

struct CountedEngine {
    std::atomic<std::uint64_t> references{1};
    std::unique_ptr<KelvoEngine> engine;
};

// Far below where the count wraps; no run of clones can pass it without a
// leak of references somewhere.
constexpr std::uint64_t kMaxReferences = std::numeric_limits<std::int64_t>::max();

CountedEngine* counted(void* handle) {
    if (handle == nullptr) throw std::invalid_argument("the engine handle is null");
    return static_cast<CountedEngine*>(handle);
}

}  // namespace

void* new_handle(std::unique_ptr<KelvoEngine> engine) { return new CountedEngine{{1}, std::move(engine)}; }

void* clone_handle(void* handle) {
    CountedEngine* box = counted(handle);
    // fetch_add returns the count before the addition. Relaxed order is enough, as the caller's
    // own reference keeps the box alive.
    if (box->references.fetch_add(1, std::memory_order_relaxed) >= kMaxReferences) {
        fatal_fault("the engine object's reference count overflowed");
    }
    return handle;
}

void release_handle(void* handle) {
    CountedEngine* box = counted(handle);
    // An old value of 1 means this was the last reference.
    if (box->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete box;
}

// Called for its null check alone; a throw here means the destructor never runs.
EngineReference::EngineReference(void* handle) : handle_(handle) { counted(handle); }

EngineReference::~EngineReference() { release_handle(handle_); }

KelvoEngine* EngineReference::operator->() const { return static_cast<CountedEngine*>(handle_)->engine.get(); }

}  // namespace kelvo::ffi
