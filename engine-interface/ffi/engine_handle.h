#pragma once
// The engine object as the boundary hands it out: an allocation holding the
// object and an atomic count of references. The handle is its address; every
// holder (the application, each call in progress) owns one reference, and the
// last release destroys the object.

#include <memory>

#include "engine-interface/ffi/kelvo_engine.h"

namespace kelvo::ffi {

// A handle with one reference to a new counted object.
void* new_handle(std::unique_ptr<KelvoEngine> engine);

// One more reference. Throws for a null handle; a count that would overflow
// ends the process.
void* clone_handle(void* handle);

// Releases one reference. Throws for a null handle.
void release_handle(void* handle);

// One reference taken over from the caller of an exported method and released
// when the call ends, however it ends.
class EngineReference {
public:
    // Throws for a null handle; the caller's reference is then not taken.
    explicit EngineReference(void* handle);
    ~EngineReference();
    EngineReference(const EngineReference&) = delete;
    EngineReference& operator=(const EngineReference&) = delete;

    KelvoEngine* operator->() const;

private:
    void* handle_;
};

}  // namespace kelvo::ffi
