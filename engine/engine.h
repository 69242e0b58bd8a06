#pragma once
// The engine facade: the one object through which the app's client, the C
// boundary and the command-line tool reach the engine. It owns the home and
// data folders, the path guard, the Trash mover, the settings with the ignore
// list, the Full Disk Access flag, the history journal, the open plans with
// their one-time confirmations, and the session a front end keeps between
// calls: the cancel flag of the latest scan, the kept tree of a storage walk
// and the loaded malware rules.
//
// Every operation blocks its caller and may be called from any thread while
// others run. Locks: `settings`; `plans` then `confirmations` (the only
// nesting); `scan_token`, `map` and `rules`, one per session field, never
// nested. No lock is held while files are read, moved or journalled, nor
// while a scan runs.

#include <atomic>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/clock.h"
#include "engine/engine_error.h"
#include "engine/guard/home_folders.h"
#include "engine/base/io_error.h"
#include "engine/journal/journal.h"
#include "engine/journal/plan.h"
#include "engine/guard/safety.h"
#include "engine/journal/settings.h"
#include "engine/trash/trasher.h"
#include "engine/base/cancel_token.h"
#include "engine/cleanup/scan_result.h"
#include "engine/cleanup/scanner.h"
#include "engine/malware/malware_report.h"
#include "engine/malware/quarantine_record.h"
#include "engine/malware/rule_set.h"
#include "engine/malware/scan.h"
#include "engine/tree/path_size.h"
#include "engine/tree/tree.h"
#include "engine/tree/walk_progress.h"

namespace kelvo {

#ifdef __APPLE__
inline constexpr bool kFullDiskAccessAtStart = false;
#else
// Linux guards nothing behind such a gate: the engine enters every folder the
// person can read until a caller clears the flag.
inline constexpr bool kFullDiskAccessAtStart = true;
#endif

class Engine {
public:
    // Creates `data_dir` with its missing parents and reads its settings.json
    // (defaults when missing or malformed), then writes the history of runs
    // a crash cut short (see pending_runs.h). Fails only when the folder
    // cannot be made. `clock` gives engine times; tests pass a fixed one.
    static IoResult<std::unique_ptr<Engine>> create(std::string home, std::string data_dir,
                                                    std::unique_ptr<trash::Trasher> trasher, Clock clock = Clock::system());
    // The same with the XDG folders given; the overload above takes the
    // defaults under `home`.
    static IoResult<std::unique_ptr<Engine>> create(HomeFolders folders, std::string data_dir,
                                                    std::unique_ptr<trash::Trasher> trasher, Clock clock = Clock::system());

    // The command-line tool's constructor: HOME (unset or empty fails with
    // "HOME is not set") with the XDG folders of the environment, the given
    // data folder and the system Trash. It writes no history: runs a crash
    // cut short show as their recovery will write them, and stay for the next
    // engine made with create.
    static IoResult<std::unique_ptr<Engine>> for_current_user(std::string data_dir);

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const std::string& home() const { return home_; }
    const HomeFolders& folders() const { return folders_; }
    const std::string& data_dir() const { return data_dir_; }
    const safety::Safety& safety() const { return safety_; }
    const Journal& journal() const { return journal_; }

    // Settings.
    std::vector<std::string> ignored() const;
    // Removes every entry equal to `path` component-wise, appends `path` as
    // given when `ignored`, and rewrites settings.json. The in-memory list
    // keeps the change even when the write fails.
    IoResult<void> set_ignored(const std::string& path, bool ignored);
    void set_full_disk_access(bool granted) { full_disk_access_.store(granted); }
    bool full_disk_access() const { return full_disk_access_.load(); }

    // Plans.
    MadePlan make_plan(std::vector<PlanRequest> requests, std::string source);
    // A one-time token of 32 hex digits for an open, unexpired plan.
    std::expected<std::string, EngineError> confirm(std::string_view plan_id);
    // Takes the plan out of the open set (it runs at most once), rechecks and
    // moves each item, and journals the batch.
    std::expected<ExecuteReport, EngineError> execute(std::string_view plan_id, std::string_view token);

    // History.
    std::vector<Batch> batches() const { return journal_.batches(); }
    std::expected<RestoreOutcome, EngineError> restore(std::string_view batch_id,
                                                       const std::optional<std::vector<std::string>>& only = std::nullopt);

    // The path guard's locked locations for this home.
    std::vector<std::string> locked_locations() const;

    // Scans. Both read the Full Disk Access flag once at the start: without
    // access the locked locations are left out.

    // The junk scan, leaving out the ignored paths. It has no failure.
    cleanup::ScanResult scan_cleanup(bool include_projects, const CancelToken& cancel,
                                     const cleanup::SizingProgress& progress = {}) const;
    // The storage walk of `root` with its default skips; the new tree, shared.
    IoResult<std::shared_ptr<const tree::Tree>> scan_storage(std::string_view root, const CancelToken& cancel,
                                                             tree::WalkCounters& counters,
                                                             const tree::WalkProgressCallback& progress = {}) const;
    // The folders a walk of `root` leaves out: for the whole disk, the
    // system's virtual and mount folders; for any other root, none.
    static std::vector<std::string> default_skips(std::string_view root);
    // The size of `path` by the storage walk's counting rules, with a cancel
    // flag of its own; nothing when it cannot be read.
    std::optional<tree::PathSize> path_size(std::string_view path) const;

    // The session's scan flag: a new flag for a scan that starts now, stored
    // as the one cancel_scan() sets. A scan started earlier keeps its own.
    CancelToken start_scan();
    void cancel_scan();

    // The session's storage map: the tree a front end keeps from its last
    // walk, shared, so a query holds it while a newer one is kept; null before
    // any. Keeping a tree lets go of the previous one outside the lock.
    void keep_map(std::shared_ptr<const tree::Tree> map);
    std::shared_ptr<const tree::Tree> kept_map() const;

    // Malware. Loads the rule files of `dir` (see malware::RuleSet::load),
    // through the user's compiled-rules cache (see malware::RulesCache), and
    // keeps the set for scan_malware, replacing the set kept before; a failed
    // load keeps the old set.
    IoResult<std::shared_ptr<const malware::RuleSet>> load_malware_rules(const std::string& dir);
    // The malware scan of `roots` with the kept rules (see malware::scan), on
    // a new session flag (start_scan); nothing, and no new flag, when no rules
    // were loaded.
    std::optional<malware::MalwareReport> scan_malware(const std::vector<std::string>& roots,
                                                       const malware::ScanProgress& progress = {},
                                                       malware::ScanShare share = malware::ScanShare::every_processor);

    // The quarantine in the data folder, opened anew by every call (see
    // malware::Quarantine); failures are its texts.
    std::expected<malware::QuarantineRecord, std::string> quarantine(const std::string& item, const std::string& rule) const;
    std::vector<malware::QuarantineRecord> quarantined_items() const;
    std::expected<malware::QuarantineRecord, std::string> restore_quarantined(std::string_view id) const;
    // Moves a held item to the Trash as a plan's run moves its items: with
    // the engine's Trash mover, its original path as its origin, and one
    // journalled batch (source "quarantine") that History puts back to that
    // path. The report names the batch; fails, journalling nothing, with the
    // quarantine's text or the journal's.
    std::expected<ExecuteReport, std::string> trash_quarantined(std::string_view id);

private:
    static IoResult<std::unique_ptr<Engine>> make(HomeFolders folders, std::string data_dir,
                                                  std::unique_ptr<trash::Trasher> trasher, Clock clock, CutShortRuns cut_short);
    Engine(HomeFolders folders, std::string data_dir, std::unique_ptr<trash::Trasher> trasher, Settings settings, Clock clock,
           CutShortRuns cut_short);

    std::string home_;
    HomeFolders folders_;
    std::string data_dir_;
    safety::Safety safety_;
    std::unique_ptr<trash::Trasher> trasher_;
    Clock clock_;
    Journal journal_;

    mutable std::mutex settings_lock_;
    Settings settings_;
    std::atomic<bool> full_disk_access_{kFullDiskAccessAtStart};

    std::mutex plans_lock_;
    std::map<std::string, Plan, std::less<>> plans_;
    std::mutex confirmations_lock_;
    std::map<std::string, std::string, std::less<>> confirmations_;

    std::mutex scan_token_lock_;
    CancelToken scan_token_;
    mutable std::mutex map_lock_;
    std::shared_ptr<const tree::Tree> map_;
    mutable std::mutex rules_lock_;
    std::shared_ptr<const malware::RuleSet> rules_;
};

}  // namespace kelvo
