/*
 * Builds the folder chain, then slows walks down through a hook that sleeps on each call, until
 * the destructor removes it.
 */
#include "engine-interface/tests/slow_tree.h"

#include <chrono>
#include <thread>
#include <vector>

#include "engine/fs/fsmeta.h"
#include "test-support/fixture_tree.h"

namespace kelvo::ffi::testing {

SlowTree::SlowTree() {
    std::vector<kelvo::testing::FixtureEntry> entries;
    std::string level = "chain";
    for (int depth = 0; depth < 10; ++depth, level += "/chain") {
        // 300 / 10 gives 30 files on each of the ten levels.
        for (int i = 0; i < kFiles / 10; ++i)
            entries.push_back(kelvo::testing::file(level + "/f" + std::to_string(i), 10));
    }
    kelvo::testing::build_fixture_tree(dir_.path(), entries);
    fsmeta::set_placeholder_marker([](std::uint64_t, std::uint64_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    });
}

// Unhooked before the folder member is destroyed, so later walks run at full speed.
SlowTree::~SlowTree() { fsmeta::set_placeholder_marker(nullptr); }

}  // namespace kelvo::ffi::testing
