/*
 * Gives the tests a foreign caller's view of the engine: arguments go in as engine-made buffers,
 * results are copied out and their buffers freed, and an engine handle is held for a test's
 * lifetime. The recording table writes each callback into one shared log under its mutex, from
 * whichever thread the engine calls on. Tests register the table first, then scan, then read the
 * log.
 */
#include "engine-interface/tests/ffi_test_support.h"

#include <cstdlib>
#include <stdexcept>

#include "engine-interface/wire/byte_writer.h"
#include "platform/app_support.h"

namespace kelvo::ffi::testing {

CallBuffer buffer_of(std::string_view bytes) {
    CallStatus status = fresh_status();
    return kelvo_ffi_buffer_from_bytes(
        ByteView{static_cast<std::int32_t>(bytes.size()), reinterpret_cast<const std::uint8_t*>(bytes.data())},
        &status);
}

CallStatus fresh_status() { return CallStatus{0, CallBuffer{0, 0, nullptr}}; }

std::string take_bytes(CallBuffer buffer) {
    std::string bytes;
    if (buffer.len > 0) bytes.assign(reinterpret_cast<const char*>(buffer.data), static_cast<std::size_t>(buffer.len));
    // Freed only after the copy above, as `data` belongs to the buffer.
    CallStatus status = fresh_status();
    kelvo_ffi_buffer_free(buffer, &status);
    return bytes;
}

TestEngine::TestEngine() : home_(std::getenv("HOME")), data_dir_(platform::kelvo_data_dir().value()) {
    CallStatus status = fresh_status();
    handle_ = kelvo_ffi_fn_constructor_kelvoengine_new(buffer_of(home_), buffer_of(data_dir_), &status);
    // Throws because a constructor has no result to return; the destructor does not run then, so
    // it only sees an opened handle.
    if (status.code != 0 || handle_ == nullptr) throw std::runtime_error("the engine did not open");
}

TestEngine::~TestEngine() {
    CallStatus status = fresh_status();
    kelvo_ffi_fn_free_kelvoengine(handle_, &status);
}

void* TestEngine::ref() const {
    CallStatus status = fresh_status();
    return kelvo_ffi_fn_clone_kelvoengine(handle_, &status);
}

void ObserverLog::clear() {
    const std::lock_guard guard(lock);
    walked.clear();
    sized.clear();
    freed.clear();
    fail_with_code = 0;
    fail_text.clear();
}

ObserverLog& observer_log() {
    // Built on first use and shared by the whole process, so entries stay until the next clear.
    static ObserverLog log;
    return log;
}

namespace {

// Called with the log's lock already held by `walked` or `sized`. It must not lock again, because
// std::mutex is not recursive.
void answer(CallStatus* status) {
    ObserverLog& log = observer_log();
    if (log.fail_with_code == 0) return;
    status->code = static_cast<std::int8_t>(log.fail_with_code);
    status->error_buf = buffer_of(log.fail_text);
}

void walked(std::uint64_t handle, std::uint64_t files, std::uint64_t folders, std::uint64_t bytes, void*,
            CallStatus* status) {
    ObserverLog& log = observer_log();
    const std::lock_guard guard(log.lock);
    log.walked.push_back({handle, files, folders, bytes, std::this_thread::get_id()});
    answer(status);
}

void sized(std::uint64_t handle, std::uint64_t done, std::uint64_t total, void*, CallStatus* status) {
    ObserverLog& log = observer_log();
    const std::lock_guard guard(log.lock);
    log.sized.push_back({handle, done, total, 0, std::this_thread::get_id()});
    answer(status);
}

void freed(std::uint64_t handle) {
    ObserverLog& log = observer_log();
    const std::lock_guard guard(log.lock);
    log.freed.push_back(handle);
}

// The entries go by position, so their order must follow the table's fields. The table has static
// storage, so its address stays valid after registration.
constexpr ScanObserverTable kRecordingTable = {walked, sized, freed};

}  // namespace

void use_recording_table() {
    kelvo_ffi_fn_init_callback_vtable_scanobserver(&kRecordingTable);
    observer_log().clear();
}

std::string observer_value(std::uint64_t handle) {
    // A presence byte, then the handle in eight bytes: handle 9 becomes 01 0000000000000009.
    wire::ByteWriter out;
    out.u8(1);
    out.u64(handle);
    return out.take();
}

}  // namespace kelvo::ffi::testing
