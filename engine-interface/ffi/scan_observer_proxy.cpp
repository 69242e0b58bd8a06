#include "engine-interface/ffi/scan_observer_proxy.h"

#include <atomic>
#include <stdexcept>
#include <string>

#include "engine-interface/ffi/call_buffer.h"

namespace kelvo::ffi {

namespace {

std::atomic<const ScanObserverTable*> g_table{nullptr};

const ScanObserverTable& table() {
    const ScanObserverTable* registered = g_table.load(std::memory_order_acquire);
    if (registered == nullptr) throw std::logic_error("the scan observer table was not set");
    return *registered;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// The entries report through a status of their own, which this takes over.
void check_report(CallStatus& status) {
    if (status.code == 0) return;
    const OwnedBuffer reason_buffer(status.error_buf);
    if (status.code == 1) throw std::runtime_error("Callback interface method returned unexpected error");
    throw std::runtime_error(
        "Callback interface failure: UnexpectedCallbackError { reason: " + quoted(reason_buffer.bytes()) + " }");
}

CallStatus fresh_status() { return CallStatus{0, CallBuffer{0, 0, nullptr}}; }

}  // namespace

void register_observer_table(const ScanObserverTable* table) { g_table.store(table, std::memory_order_release); }

ScanObserverProxy::~ScanObserverProxy() {
    // Without a table nothing on the other side knows this handle.
    if (const ScanObserverTable* registered = g_table.load(std::memory_order_acquire)) registered->free(handle_);
}

void ScanObserverProxy::walked(std::uint64_t files, std::uint64_t folders, std::uint64_t bytes) {
    const ScanObserverTable& entries = table();
    CallStatus status = fresh_status();
    std::uint8_t unused_return = 0;
    entries.walked(handle_, files, folders, bytes, &unused_return, &status);
    check_report(status);
}

void ScanObserverProxy::sized(std::uint64_t done, std::uint64_t total) {
    const ScanObserverTable& entries = table();
    CallStatus status = fresh_status();
    std::uint8_t unused_return = 0;
    entries.sized(handle_, done, total, &unused_return, &status);
    check_report(status);
}

}  // namespace kelvo::ffi
