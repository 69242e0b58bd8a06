#pragma once
// The engine object behind the boundary: the engine facade, which also keeps
// the session (the cancel flag of the latest scan, the tree of the last
// storage walk, the loaded malware rules). Its 22 operations convert their
// arguments, call the engine and turn its values into records and its
// failures into KelvoError with the engine's own wording. Paths, in arguments
// and records, are text in the form of path_escape: the file system's bytes,
// with what is not UTF-8 escaped.
//
// Every operation blocks and may overlap any other; the engine holds the
// locks. A map query holds the kept tree it started with.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine-interface/ffi/junk_records.h"
#include "engine-interface/ffi/kelvo_error.h"
#include "engine-interface/ffi/malware_records.h"
#include "engine-interface/ffi/map_records.h"
#include "engine-interface/ffi/plan_records.h"
#include "engine-interface/ffi/scan_observer.h"
#include "engine/engine.h"

namespace kelvo::ffi {

template <typename T>
using Outcome = std::expected<T, KelvoError>;

class KelvoEngine {
public:
    // Opens the facade over the two folders with the system Trash; fails with
    // the system error's text when the data folder cannot be made.
    static Outcome<std::unique_ptr<KelvoEngine>> open(std::string home, std::string data_dir);

    explicit KelvoEngine(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {}
    KelvoEngine(const KelvoEngine&) = delete;
    KelvoEngine& operator=(const KelvoEngine&) = delete;

    // Sets the flag of the scan started last; a scan started earlier keeps its own.
    void cancel();

    // Plans and history.
    CleanupPlan make_plan(const std::vector<PlanEntry>& entries, std::string source);
    // Confirms and executes at once: the one-time token never leaves here.
    Outcome<TrashReport> confirm_and_execute(const std::string& plan_id);
    std::vector<HistoryBatch> history() const;
    Outcome<RestoreResult> restore(const std::string& batch_id);

    // Settings and the path guard.
    std::vector<std::string> ignored() const;
    Outcome<void> set_ignored(const std::string& path, bool ignored);
    void set_full_disk_access(bool granted);
    std::vector<std::string> locked_locations() const;
    // The refusal text of what the guard derives from the path itself.
    std::optional<std::string> refusal(const std::string& path) const;

    // Scans and the storage map. `observer` may be null.
    JunkScan scan_cleanup(bool include_projects, ScanObserver* observer);
    // The new tree becomes the kept map, also when the walk was cancelled; a
    // failed walk leaves the kept map as it was.
    Outcome<MapSummary> scan_storage(const std::string& root, ScanObserver* observer);
    std::optional<MapNode> map_node(std::uint32_t id) const;
    std::vector<MapNode> map_children(std::uint32_t id) const;
    std::vector<MapNode> map_largest_files(std::uint32_t limit, std::uint64_t min_bytes) const;
    // With a flag of its own, which cancel() cannot reach.
    std::optional<std::uint64_t> path_size(const std::string& path) const;

    // Malware rules and scans.
    Outcome<RulesInfo> load_malware_rules(const std::string& dir);
    // Fails with "Malware rules aren't loaded" before any rules were loaded.
    // The app scans through here: its scanning threads leave two processors
    // to its window (malware::ScanShare::beside_window).
    Outcome<MalwareScanResult> scan_malware(const std::vector<std::string>& roots, ScanObserver* observer);

    // The quarantine, opened anew over the data folder by every call.
    Outcome<QuarantinedItem> quarantine(const std::string& item, const std::string& rule);
    std::vector<QuarantinedItem> quarantined_items() const;
    Outcome<QuarantinedItem> restore_quarantined(const std::string& id);
    Outcome<TrashReport> trash_quarantined(const std::string& id);

private:
    std::unique_ptr<Engine> engine_;
};

inline constexpr std::string_view kRulesNotLoadedText = "Malware rules aren't loaded";

}  // namespace kelvo::ffi
