/*
 * Builds engines and carries the ignore list and the putting back of batches. Both ways in go
 * through make, which prepares the data folder and settings before the constructor wires up the
 * path guard and journal. They differ in how runs cut short are treated: create has the journal
 * recover them before handing the engine out, for_current_user only has them shown. Afterwards the
 * settings are reached under their lock, while restore leaves the work to the journal.
 */
#include "engine/engine.h"

#include <cstdlib>

#include "engine/fs/file_io.h"
#include "engine/base/path_components.h"
#include "engine/trash/system_trash.h"

namespace kelvo {

namespace {
// make reads this file and set_ignored rewrites it, so both must use the same name.
constexpr std::string_view kSettingsFile = "settings.json";
}  // namespace

// Members are initialised in the order the class declares them, and this list relies on it: home_
// copies folders.home before folders is moved away, safety_ needs home_, and journal_ needs
// data_dir_ and clock_.
Engine::Engine(HomeFolders folders, std::string data_dir, std::unique_ptr<trash::Trasher> trasher, Settings settings, Clock clock,
               CutShortRuns cut_short)
    : home_(folders.home),
      folders_(std::move(folders)),
      data_dir_(std::move(data_dir)),
      safety_(home_),
      trasher_(std::move(trasher)),
      clock_(std::move(clock)),
      journal_(path::join(data_dir_, kJournalFileName), clock_, cut_short),
      settings_(std::move(settings)) {}

IoResult<std::unique_ptr<Engine>> Engine::make(HomeFolders folders, std::string data_dir,
                                               std::unique_ptr<trash::Trasher> trasher, Clock clock, CutShortRuns cut_short) {
    if (auto made = create_dir_all(data_dir); !made) return std::unexpected(made.error());
    Settings settings = read_settings(path::join(data_dir, kSettingsFile));
    // The constructor is private, which rules out make_unique. data_dir is moved only here, after
    // the settings path was built from it.
    return std::unique_ptr<Engine>(new Engine(std::move(folders), std::move(data_dir), std::move(trasher), std::move(settings),
                                              std::move(clock), cut_short));
}

IoResult<std::unique_ptr<Engine>> Engine::create(std::string home, std::string data_dir, std::unique_ptr<trash::Trasher> trasher,
                                                 Clock clock) {
    return create(HomeFolders::under(std::move(home)), std::move(data_dir), std::move(trasher), std::move(clock));
}

IoResult<std::unique_ptr<Engine>> Engine::create(HomeFolders folders, std::string data_dir,
                                                 std::unique_ptr<trash::Trasher> trasher, Clock clock) {
    // Recovery runs before the engine is returned, so no other caller can be using the journal
    // yet.
    auto engine = make(std::move(folders), std::move(data_dir), std::move(trasher), std::move(clock), CutShortRuns::Hidden);
    if (engine) (*engine)->journal_.recover_cut_short_runs();
    return engine;
}

IoResult<std::unique_ptr<Engine>> Engine::for_current_user(std::string data_dir) {
    const char* home = std::getenv("HOME");
    // An empty HOME names no folder; treat it as unset rather than as "".
    if (home == nullptr || *home == '\0') return std::unexpected(IoError::other("HOME is not set"));
    return make(HomeFolders::from_environment(home), std::move(data_dir), std::make_unique<trash::SystemTrash>(),
                Clock::system(), CutShortRuns::AsRecovered);
}

// Returns a copy made under the lock, so a caller can walk it while set_ignored changes the list.
std::vector<std::string> Engine::ignored() const {
    std::lock_guard guard(settings_lock_);
    return settings_.ignored;
}

// With /a and /b ignored, ignoring /a again gives /b, /a: one entry, now last. The lock also spans
// the write, so two changes at once cannot leave the file with an older list than memory.
IoResult<void> Engine::set_ignored(const std::string& p, bool ignored) {
    std::lock_guard guard(settings_lock_);
    auto& list = settings_.ignored;
    std::erase_if(list, [&](const std::string& entry) { return path::equal(entry, p); });
    if (ignored) list.push_back(p);
    return write_settings(path::join(data_dir_, kSettingsFile), settings_);
}

std::expected<RestoreOutcome, EngineError> Engine::restore(std::string_view batch_id,
                                                           const std::optional<std::vector<std::string>>& only) {
    auto outcome = journal_.restore(*trasher_, safety_, batch_id, only);
    if (!outcome) return std::unexpected(EngineError::from_io(outcome.error()));
    return std::move(*outcome);
}

}  // namespace kelvo
