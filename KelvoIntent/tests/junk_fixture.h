/*
 * Builds the snapshot that the validator and long-request tests decide over. One helper fills in a
 * category, and junkContext lists nine of them under one home folder, differing in group, safety
 * class, and whether they can be moved or are selected. A changed size or flag can alter decisions
 * in tests that never mention it.
 */
#pragma once
// A snapshot shaped like the engine's junk table: the same ids, names,
// groups and safety classes; Trash and Docker give advice only.

#include "KelvoIntent/intent_context.h"
#include "KelvoIntent/tests/intent_test_support.h"

namespace kelvo::intent::testing {

inline constexpr const char* kHome = "/Users/alice";
// A decimal gigabyte, held in 64 bits because 30 * kGB wouldn't fit in 32.
inline constexpr std::uint64_t kGB = 1'000'000'000;

inline IntentContext::Category category(std::string id, std::string name, std::string group,
                                        IntentContext::SafetyClass safety, std::vector<IntentContext::Item> items,
                                        bool movable = true) {
    // The aggregate takes movable before items, the reverse of the parameter order.
    return {std::move(id), std::move(name), std::move(group), safety, movable, std::move(items)};
}

// Largest first, as the application lists them.
inline IntentContext junkContext() {
    using enum IntentContext::SafetyClass;
    const std::string lib = std::string(kHome) + "/Library";
    IntentContext c;
    c.home = kHome;
    c.junkScanned = true;
    // App caches mix both states: 4 GB in all, 3 GB selected. Docker and Trash can't be moved and
    // their items are unselected; the iPhone backup is movable but unselected. Selected bytes come
    // to 18.6 GB, of which 7.1 GB are in the regenerates class.
    c.categories = {
        category("ai_models", "Local AI models", "ai", redownloads, {item(std::string(kHome) + "/.ollama/models", 8 * kGB)}),
        category("xcode_derived_data", "Xcode DerivedData", "developer", regenerates,
                 {item(lib + "/Developer/Xcode/DerivedData/App-abc", 4 * kGB)}),
        category("user_caches", "App caches", "system", regenerates,
                 {item(lib + "/Caches/com.example.a", 2 * kGB), item(lib + "/Caches/com.example.b", 1 * kGB),
                  item(lib + "/Caches/com.apple.x", 1 * kGB, false)}),
        category("docker", "Docker disk image", "developer", costlyToRebuild,
                 {item(lib + "/Containers/com.docker.docker/Data/vms/0/data/Docker.raw", 30 * kGB, false)}, false),
        category("xcode_archives", "Xcode archives", "developer", personal,
                 {item(lib + "/Developer/Xcode/Archives/2024", 3 * kGB)}),
        category("ios_backups", "iPhone and iPad backups", "system", personal,
                 {item(lib + "/Application Support/MobileSync/Backup/old", 5 * kGB, false)}),
        category("installers", "Installers in Downloads", "downloads", redownloads,
                 {item(std::string(kHome) + "/Downloads/Setup.dmg", 500'000'000)}),
        category("trash", "Trash", "system", personal, {item(std::string(kHome) + "/.Trash/x", 700'000'000, false)}, false),
        category("user_logs", "Logs", "system", regenerates, {item(lib + "/Logs/app.log", 100'000'000)}),
    };
    return c;
}

}  // namespace kelvo::intent::testing
