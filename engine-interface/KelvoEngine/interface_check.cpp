/*
 * Compares the engine's contract version and checksums with values compiled in here, and hands the
 * engine the observer table once they agree. ensure_interface runs the comparison through
 * checked_once, which reads the engine chosen in g_engine, and keeps the outcome in a static. The
 * comparison calls the engine's functions directly: going through call_engine would enter
 * ensure_interface again while its static is still being initialised.
 */
#include "engine-interface/KelvoEngine/interface_check.h"

#include <atomic>

#include "engine-interface/KelvoEngine/fatal_stop.h"
#include "engine-interface/KelvoEngine/observer_table.h"
#include "engine-interface/contract.h"

namespace kelvo::client {

namespace {

// Worked out at compile time from the signature texts, so an edited text in contract::kSignatures
// feeds the sum expected at the same index.
constexpr std::array<std::uint16_t, 25> expected_checksums() {
    std::array<std::uint16_t, 25> sums{};
    for (std::size_t i = 0; i < sums.size(); ++i) sums[i] = contract::checksum(contract::kSignatures[i].text);
    return sums;
}

constexpr std::array<std::uint16_t, 25> kExpectedChecksums = expected_checksums();

// Position pairs a function with its signature: entry 0 is compared with the sum of
// kSignatures[0], and the constructor at 22 with that of kSignatures[22]. An entry moved without
// its signature is compared with the wrong sum.
const EngineContract kLinkedEngine = {
    kelvo_ffi_contract_version,
    {
        kelvo_ffi_checksum_method_kelvoengine_cancel,
        kelvo_ffi_checksum_method_kelvoengine_confirm_and_execute,
        kelvo_ffi_checksum_method_kelvoengine_history,
        kelvo_ffi_checksum_method_kelvoengine_ignored,
        kelvo_ffi_checksum_method_kelvoengine_load_malware_rules,
        kelvo_ffi_checksum_method_kelvoengine_locked_locations,
        kelvo_ffi_checksum_method_kelvoengine_make_plan,
        kelvo_ffi_checksum_method_kelvoengine_map_children,
        kelvo_ffi_checksum_method_kelvoengine_map_largest_files,
        kelvo_ffi_checksum_method_kelvoengine_map_node,
        kelvo_ffi_checksum_method_kelvoengine_path_size,
        kelvo_ffi_checksum_method_kelvoengine_quarantine,
        kelvo_ffi_checksum_method_kelvoengine_quarantined_items,
        kelvo_ffi_checksum_method_kelvoengine_refusal,
        kelvo_ffi_checksum_method_kelvoengine_restore,
        kelvo_ffi_checksum_method_kelvoengine_restore_quarantined,
        kelvo_ffi_checksum_method_kelvoengine_scan_cleanup,
        kelvo_ffi_checksum_method_kelvoengine_scan_malware,
        kelvo_ffi_checksum_method_kelvoengine_scan_storage,
        kelvo_ffi_checksum_method_kelvoengine_set_full_disk_access,
        kelvo_ffi_checksum_method_kelvoengine_set_ignored,
        kelvo_ffi_checksum_method_kelvoengine_trash_quarantined,
        kelvo_ffi_checksum_constructor_kelvoengine_new,
        kelvo_ffi_checksum_method_scanobserver_walked,
        kelvo_ffi_checksum_method_scanobserver_sized,
    },
    kelvo_ffi_fn_init_callback_vtable_scanobserver,
};

// Holds an address, not a copy. The release store in use_engine_contract pairs with the acquire
// load in checked_once, so the checking thread sees a fully built contract.
std::atomic<const EngineContract*> g_engine{&kLinkedEngine};

InterfaceState checked_once() { return check_interface(*g_engine.load(std::memory_order_acquire), observer_table()); }

}  // namespace

const EngineContract& linked_engine_contract() { return kLinkedEngine; }

InterfaceState check_interface(const EngineContract& engine, const ScanObserverTable& table) {
    if (engine.contract_version() != contract::kVersion) return InterfaceState::contractVersionMismatch;
    for (std::size_t i = 0; i < kExpectedChecksums.size(); ++i) {
        if (engine.checksums[i]() != kExpectedChecksums[i]) return InterfaceState::checksumMismatch;
    }
    engine.register_observer_table(&table);
    return InterfaceState::ok;
}

void ensure_interface() {
    // A static's initialiser runs once; concurrent first calls wait for it.
    static const InterfaceState state = checked_once();
    switch (state) {
        case InterfaceState::ok: return;
        case InterfaceState::contractVersionMismatch:
            fatal_stop("engine contract version mismatch: try cleaning and rebuilding your project");
        case InterfaceState::checksumMismatch:
            fatal_stop("engine interface checksum mismatch: try cleaning and rebuilding your project");
    }
}

// The contract must stay valid until the check has read it. A store after that changes nothing for
// ensure_interface, whose static keeps the first outcome.
void use_engine_contract(const EngineContract& engine) { g_engine.store(&engine, std::memory_order_release); }

}  // namespace kelvo::client
