// The check at first use: the engine's contract version, then its checksums
// in order, and the observer table registered only when all of them agree.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine-interface/KelvoEngine/interface_check.h"
#include "engine-interface/KelvoEngine/kelvo_engine.h"
#include "engine-interface/KelvoEngine/observer_table.h"
#include "engine-interface/tests/client_test_support.h"

namespace kelvo::client {
namespace {

// A stand-in engine whose answers the tests choose.
int g_checksums_read = 0;
// The address last handed to record_registration; null after a check means that no table was
// registered.
const ScanObserverTable* g_registered = nullptr;

std::uint32_t version_28() { return 28; }
// Adds to the same count as the real checksums, so a test can tell how far the check read. The
// tests rely on 0 differing from the checksum expected in the slot they replace.
std::uint16_t wrong_checksum() {
    ++g_checksums_read;
    return 0;
}
void record_registration(const ScanObserverTable* table) { g_registered = table; }
// Registering would be wrong for a mismatched engine: end the process in a
// way that counts as having survived.
void exit_cleanly(const ScanObserverTable*) { std::_Exit(0); }

// The slot is a template parameter because the function takes no argument: each index yields a
// function of its own, which counts the read and then asks the linked engine for that same slot.
template <std::size_t Index>
std::uint16_t counted_real_checksum() {
    ++g_checksums_read;
    return linked_engine_contract().checksums[Index]();
}

template <std::size_t... Index>
EngineContract counted_real_engine(std::index_sequence<Index...>) {
    return {linked_engine_contract().contract_version, {counted_real_checksum<Index>...}, record_registration};
}

EngineContract counted_real_engine() { return counted_real_engine(std::make_index_sequence<25>()); }

class ClientInterfaceCheck : public ::testing::Test {
protected:
    void SetUp() override {
        g_checksums_read = 0;
        g_registered = nullptr;
    }
};

TEST_F(ClientInterfaceCheck, AMatchingEngineIsCheckedWholeAndGetsTheTable) {
    EXPECT_EQ(check_interface(counted_real_engine(), observer_table()), InterfaceState::ok);
    EXPECT_EQ(g_checksums_read, 25);
    // Compares addresses: the very table passed to the check must be the one registered.
    EXPECT_EQ(g_registered, &observer_table());
}

TEST_F(ClientInterfaceCheck, AnotherContractVersionReadsNoChecksum) {
    EngineContract engine = counted_real_engine();
    engine.contract_version = version_28;
    EXPECT_EQ(check_interface(engine, observer_table()), InterfaceState::contractVersionMismatch);
    EXPECT_EQ(g_checksums_read, 0);
    EXPECT_EQ(g_registered, nullptr);
}

TEST_F(ClientInterfaceCheck, TheFirstDifferingChecksumEndsTheCheck) {
    EngineContract engine = counted_real_engine();
    engine.checksums[6] = wrong_checksum;  // make_plan
    EXPECT_EQ(check_interface(engine, observer_table()), InterfaceState::checksumMismatch);
    // Slots 0 to 5 agree and slot 6 differs, which makes 7 reads; the remaining 18 are not made.
    EXPECT_EQ(g_checksums_read, 7);
    EXPECT_EQ(g_registered, nullptr);
}

TEST(ClientInterfaceCheckDeathTest, AContractVersionMismatchStopsTheFirstCall) {
    // The threadsafe style runs the test binary afresh for the child, so the contract is replaced
    // there before any engine has been created.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            EngineContract engine = linked_engine_contract();
            engine.contract_version = version_28;
            engine.register_observer_table = exit_cleanly;
            use_engine_contract(engine);
            (void)KelvoEngine::create(testing::scratch_home(), testing::scratch_data_dir());
        },
        "contract version mismatch: try cleaning and rebuilding your project");
}

// Slot 24 is the last of the 25, so this mismatch shows only if the check reads to the end.
// Reaching registration instead would exit with code 0, which EXPECT_DEATH counts as a failure.
TEST(ClientInterfaceCheckDeathTest, OnlyTheObserversSizedChecksumDifferingStopsBeforeTheConstructor) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            EngineContract engine = linked_engine_contract();
            engine.checksums[24] = wrong_checksum;  // the observer's sized
            engine.register_observer_table = exit_cleanly;
            use_engine_contract(engine);
            (void)KelvoEngine::create(testing::scratch_home(), testing::scratch_data_dir());
        },
        "interface checksum mismatch: try cleaning and rebuilding your project");
}

}  // namespace
}  // namespace kelvo::client
