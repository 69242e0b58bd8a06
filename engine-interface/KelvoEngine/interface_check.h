#pragma once
// The check that the engine library this process runs with is the one the
// application was built against: its contract version, then its 25 checksums
// one by one against those compiled in here. It runs once per process, at the
// first call into the engine (buffer calls included); when everything agrees
// it registers the observer table. A mismatch stays for the life of the
// process, and every call into the engine then stops the application.

#include <array>
#include <cstdint>

#include "engine-interface/kelvo_ffi.h"

namespace kelvo::client {

// The engine functions the check reads.
struct EngineContract {
    std::uint32_t (*contract_version)();
    // In check order: the 22 operations alphabetically, the constructor, the
    // observer's walked, the observer's sized.
    std::array<std::uint16_t (*)(), 25> checksums;
    void (*register_observer_table)(const ScanObserverTable*);
};

enum class InterfaceState { ok, contractVersionMismatch, checksumMismatch };

// The functions of the linked kelvo_ffi library.
const EngineContract& linked_engine_contract();

// Checks `engine`: the version, then each checksum in order, stopping at the
// first difference; registers `table` only when all agree.
InterfaceState check_interface(const EngineContract& engine, const ScanObserverTable& table);

// Runs the check once per process against the engine in use and stops the
// application on a mismatch, naming it.
void ensure_interface();

// Makes the check read `engine` instead of the linked library. Only before
// the first call into the engine; tests use it to stand in a mismatched one.
void use_engine_contract(const EngineContract& engine);

}  // namespace kelvo::client
