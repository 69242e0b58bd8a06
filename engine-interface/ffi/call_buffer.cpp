/*
 * Copies bytes into malloc'd buffers and later frees them, ending the process when a buffer's
 * fields contradict each other. Capacity decides ownership: zero means nothing was allocated, so
 * release skips the free and one static byte can stand behind the empty buffers made here.
 */
#include "engine-interface/ffi/call_buffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kelvo::ffi {

namespace {
// What an empty buffer points at: never read, never freed.
std::uint8_t g_empty_buffer_data = 0;
}  // namespace

CallBuffer make_buffer(std::string_view bytes) {
    if (bytes.empty()) return CallBuffer{0, 0, &g_empty_buffer_data};
    auto* data = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
    if (data == nullptr) fatal_fault("out of memory for a buffer of " + std::to_string(bytes.size()) + " bytes");
    std::memcpy(data, bytes.data(), bytes.size());
    return CallBuffer{bytes.size(), bytes.size(), data};
}

void check_buffer(const CallBuffer& buffer) {
    // Null data with capacity 0 passes, because release_buffer then frees nothing.
    if (buffer.data == nullptr && buffer.capacity != 0) fatal_fault("a buffer with a capacity has no data");
    if (buffer.len > buffer.capacity) fatal_fault("a buffer's length is above its capacity");
}

void release_buffer(CallBuffer buffer) {
    check_buffer(buffer);
    if (buffer.capacity == 0) return;
    std::free(buffer.data);
}

std::string_view buffer_bytes(const CallBuffer& buffer) {
    if (buffer.len == 0) return {};
    return {reinterpret_cast<const char*>(buffer.data), static_cast<std::size_t>(buffer.len)};
}

void fatal_fault(std::string_view message) {
    // A string_view need not end in a null byte, so the precision bounds the read.
    std::fprintf(stderr, "kelvo_ffi: fatal: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace kelvo::ffi
