// Opening the engine object, cancelling, settings and the path guard.

#include "engine-interface/ffi/kelvo_engine.h"

#include "engine-interface/ffi/engine_failure.h"
#include "engine-interface/ffi/record_builders.h"
#include "engine/base/path_escape.h"
#include "engine/guard/refusal.h"
#include "engine/trash/system_trash.h"

namespace kelvo::ffi {

// Both folders arrive as escaped text and are turned back into file system bytes before the engine
// uses them. On failure no object is made, and the caller gets the engine's error text.
Outcome<std::unique_ptr<KelvoEngine>> KelvoEngine::open(std::string home, std::string data_dir) {
    auto engine = Engine::create(path_escape::unescaped(home), path_escape::unescaped(data_dir),
                                 std::make_unique<trash::SystemTrash>());
    if (!engine) return std::unexpected(failed_with(engine.error().text()));
    return std::make_unique<KelvoEngine>(std::move(*engine));
}

void KelvoEngine::cancel() { engine_->cancel_scan(); }

std::vector<std::string> KelvoEngine::ignored() const { return path_texts(engine_->ignored()); }

// The path is unescaped on its way in, while ignored() turns the engine's paths back into text on
// the way out. Passing escaped text straight through would store a different path whenever a name
// is not UTF-8.
Outcome<void> KelvoEngine::set_ignored(const std::string& path, bool ignored) {
    auto stored = engine_->set_ignored(path_escape::unescaped(path), ignored);
    if (!stored) return std::unexpected(failed_with(stored.error().text()));
    return {};
}

void KelvoEngine::set_full_disk_access(bool granted) { engine_->set_full_disk_access(granted); }

std::vector<std::string> KelvoEngine::locked_locations() const {
    return path_texts(engine_->locked_locations());
}

// An absent result means that check_path raised no refusal for this path.
std::optional<std::string> KelvoEngine::refusal(const std::string& path) const {
    const auto refused = engine_->safety().check_path(path_escape::unescaped(path));
    if (!refused) return std::nullopt;
    return std::string(refusal_text(*refused));
}

}  // namespace kelvo::ffi
