#pragma once
// The contract of the engine boundary, compiled into both halves: the engine
// library answers these numbers and the application compares them at its
// first call. Each checksum is a 16-bit digest of its function's signature
// text below, so changing a function's shape on one side without rebuilding
// the other shows up as a mismatch instead of a misread buffer.

#include <array>
#include <cstdint>
#include <string_view>

namespace kelvo::contract {

inline constexpr std::uint32_t kVersion = 30;

// FNV-1a over the text, folded to 16 bits.
constexpr std::uint16_t checksum(std::string_view signature) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : signature) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return static_cast<std::uint16_t>(hash ^ (hash >> 16) ^ (hash >> 32) ^ (hash >> 48));
}

struct Signature {
    std::string_view name;  // the engine-side name the checksum function carries
    std::string_view text;  // arguments, result and error path
};

// In the order the application checks them: the 22 operations alphabetically,
// the constructor, then the observer's two operations.
inline constexpr std::array<Signature, 25> kSignatures = {{
    {"cancel", "KelvoEngine.cancel()"},
    {"confirm_and_execute", "KelvoEngine.confirm_and_execute(plan_id: string) -> TrashReport throws KelvoError"},
    {"history", "KelvoEngine.history() -> [HistoryBatch]"},
    {"ignored", "KelvoEngine.ignored() -> [string]"},
    {"load_malware_rules", "KelvoEngine.load_malware_rules(dir: string) -> RulesInfo throws KelvoError"},
    {"locked_locations", "KelvoEngine.locked_locations() -> [string]"},
    {"make_plan", "KelvoEngine.make_plan(entries: [PlanEntry], source: string) -> CleanupPlan"},
    {"map_children", "KelvoEngine.map_children(id: u32) -> [MapNode]"},
    {"map_largest_files", "KelvoEngine.map_largest_files(limit: u32, min_bytes: u64) -> [MapNode]"},
    {"map_node", "KelvoEngine.map_node(id: u32) -> MapNode?"},
    {"path_size", "KelvoEngine.path_size(path: string) -> u64?"},
    {"quarantine", "KelvoEngine.quarantine(item: string, rule: string) -> QuarantinedItem throws KelvoError"},
    {"quarantined_items", "KelvoEngine.quarantined_items() -> [QuarantinedItem]"},
    {"refusal", "KelvoEngine.refusal(path: string) -> string?"},
    {"restore", "KelvoEngine.restore(batch_id: string) -> RestoreResult throws KelvoError"},
    {"restore_quarantined", "KelvoEngine.restore_quarantined(id: string) -> QuarantinedItem throws KelvoError"},
    {"scan_cleanup", "KelvoEngine.scan_cleanup(include_projects: bool, observer: ScanObserver?) -> JunkScan"},
    {"scan_malware",
     "KelvoEngine.scan_malware(roots: [string], observer: ScanObserver?) -> MalwareScanResult throws KelvoError"},
    {"scan_storage", "KelvoEngine.scan_storage(root: string, observer: ScanObserver?) -> MapSummary throws KelvoError"},
    {"set_full_disk_access", "KelvoEngine.set_full_disk_access(granted: bool)"},
    {"set_ignored", "KelvoEngine.set_ignored(path: string, ignored: bool) throws KelvoError"},
    {"trash_quarantined", "KelvoEngine.trash_quarantined(id: string) -> TrashReport throws KelvoError"},
    {"new", "KelvoEngine.new(home: string, data_dir: string) -> KelvoEngine throws KelvoError"},
    {"walked", "ScanObserver.walked(files: u64, folders: u64, bytes: u64)"},
    {"sized", "ScanObserver.sized(done: u64, total: u64)"},
}};

// The checksum of the signature named `name`. Evaluated at compile time; a
// name not in the table does not compile.
consteval std::uint16_t checksum_of(std::string_view name) {
    for (const Signature& s : kSignatures) {
        if (s.name == name) return checksum(s.text);
    }
    throw "no boundary function of that name";
}

}  // namespace kelvo::contract
