#include "engine-interface/KelvoEngine/observer_table.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "engine-interface/KelvoEngine/bridge_error.h"
#include "engine-interface/KelvoEngine/callback_handles.h"
#include "engine-interface/KelvoEngine/engine_call.h"

namespace kelvo::client {

namespace {

void fail(CallStatus* status, std::string_view text) {
    status->code = 2;
    status->error_buf = text_buffer(text);
}

// Runs one report on the observer under `handle`. An observer is not supposed
// to throw; if one does, its text goes back as a failed report instead of
// unwinding through the engine's plain functions.
template <typename Report>
void deliver(std::uint64_t handle, CallStatus* status, Report&& report) {
    const std::shared_ptr<ScanObserver> observer = callback_handles().get(handle);
    if (!observer) return fail(status, case_name(BridgeError::Case::unexpectedStaleHandle));
    try {
        report(*observer);
    } catch (const std::exception& e) {
        fail(status, e.what());
    } catch (...) {
        fail(status, "the scan observer failed");
    }
}

void walked_entry(std::uint64_t handle, std::uint64_t files, std::uint64_t folders, std::uint64_t bytes,
                  void* /*out_return*/, CallStatus* status) {
    deliver(handle, status, [&](ScanObserver& observer) { observer.walked(files, folders, bytes); });
}

void sized_entry(std::uint64_t handle, std::uint64_t done, std::uint64_t total, void* /*out_return*/,
                 CallStatus* status) {
    deliver(handle, status, [&](ScanObserver& observer) { observer.sized(done, total); });
}

void free_entry(std::uint64_t handle) {
    if (!callback_handles().remove(handle)) {
        std::printf("KelvoEngine: scan observer handle %llu was missing at free\n",
                    static_cast<unsigned long long>(handle));
        std::fflush(stdout);
    }
}

constexpr ScanObserverTable kTable = {walked_entry, sized_entry, free_entry};

}  // namespace

const ScanObserverTable& observer_table() { return kTable; }

}  // namespace kelvo::client
