#pragma once
// The engine's side of CallBuffer: it allocates every buffer and frees every
// buffer, its own results once the caller gives them back and the caller's
// arguments as soon as it has read them.

#include <string_view>

#include "engine-interface/kelvo_ffi.h"

namespace kelvo::ffi {

// A new buffer holding a copy of `bytes`, capacity equal to length. An empty
// one carries a non-null pointer that is never read or freed.
CallBuffer make_buffer(std::string_view bytes);

// Releases a buffer this library made. Ends the process when the buffer breaks
// its invariants (null data with a capacity, a length above the capacity):
// such a buffer did not come from here, and freeing it would corrupt memory.
void release_buffer(CallBuffer buffer);

// Ends the process, as release_buffer does, when `buffer` breaks the
// invariants of a buffer.
void check_buffer(const CallBuffer& buffer);

// The bytes a buffer holds.
std::string_view buffer_bytes(const CallBuffer& buffer);

// An argument buffer the engine has taken over; released when this goes.
class OwnedBuffer {
public:
    explicit OwnedBuffer(CallBuffer buffer) noexcept : buffer_(buffer) { check_buffer(buffer_); }
    ~OwnedBuffer() { release_buffer(buffer_); }
    OwnedBuffer(const OwnedBuffer&) = delete;
    OwnedBuffer& operator=(const OwnedBuffer&) = delete;

    std::string_view bytes() const { return buffer_bytes(buffer_); }

private:
    CallBuffer buffer_;
};

// Writes the message to standard error and ends the process.
[[noreturn]] void fatal_fault(std::string_view message);

}  // namespace kelvo::ffi
