#pragma once
// Calling the exported functions from the engine's own tests: buffers made and
// read the way any foreign caller would, an engine object over the scratch
// home, and an observer table that records what the engine asked of it.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine-interface/kelvo_ffi.h"

namespace kelvo::ffi::testing {

// A buffer the engine made from `bytes`, to pass as an argument.
CallBuffer buffer_of(std::string_view bytes);

// A status as a caller prepares it: code 0, empty buffer.
CallStatus fresh_status();

// The bytes of a buffer the engine returned, given back to it afterwards.
std::string take_bytes(CallBuffer buffer);

// The status buffer's bytes (given back), e.g. a fault's text.
inline std::string take_status_text(CallStatus& status) { return take_bytes(status.error_buf); }

// An engine object over the scratch HOME and a data folder inside it; freed
// at the end.
class TestEngine {
public:
    TestEngine();
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    // A new reference for one call, which the call takes over.
    void* ref() const;
    const std::string& home() const { return home_; }
    const std::string& data_dir() const { return data_dir_; }

private:
    std::string home_;
    std::string data_dir_;
    void* handle_ = nullptr;
};

// The observer table of these tests. Each entry records its call; `sized`
// and `walked` answer with the status code set in `fail_with_code` (0 by
// default), with `fail_text` as the buffer.
struct ObserverLog {
    struct Report {
        std::uint64_t handle;
        std::uint64_t a, b, c;  // walked: files, folders, bytes; sized: done, total, 0
        std::thread::id thread;
    };
    std::mutex lock;
    std::vector<Report> walked;
    std::vector<Report> sized;
    std::vector<std::uint64_t> freed;
    int fail_with_code = 0;
    std::string fail_text;

    void clear();
};

ObserverLog& observer_log();
// Registers the recording table with the engine and clears the log.
void use_recording_table();

// The value of an observer argument.
std::string observer_value(std::uint64_t handle);
inline std::string no_observer() { return std::string(1, '\0'); }

}  // namespace kelvo::ffi::testing
