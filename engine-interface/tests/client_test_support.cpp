/*
 * Opens engines for the client tests in the directories named by the environment, or in ones a
 * test chooses, and records observer reports together with the thread that delivered them.
 */
#include "engine-interface/tests/client_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kelvo::client::testing {

// HOME and XDG_DATA_HOME must both be set.
std::string scratch_home() { return std::getenv("HOME"); }
std::string scratch_data_dir() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Kelvo"; }

std::unique_ptr<KelvoEngine> open_engine() { return open_engine(scratch_home(), scratch_data_dir()); }

std::unique_ptr<KelvoEngine> open_engine(const std::string& home, const std::string& data_dir) {
    auto engine = KelvoEngine::create(home, data_dir);
    if (!engine) {
        ADD_FAILURE() << "the engine did not open: " << message_of(engine.error());
        return nullptr;
    }
    return std::move(*engine);
}

void RecordingObserver::walked(std::uint64_t files, std::uint64_t folders, std::uint64_t bytes) {
    const std::lock_guard guard(lock_);
    walked_.push_back({files, folders, bytes, std::this_thread::get_id()});
}

void RecordingObserver::sized(std::uint64_t done, std::uint64_t total) {
    // The hook runs outside the lock, so it may block or read the recorded reports; its own report
    // is added only once it returns.
    if (on_sized) on_sized(done);
    const std::lock_guard guard(lock_);
    sized_.push_back({done, total, 0, std::this_thread::get_id()});
}

std::vector<RecordingObserver::Report> RecordingObserver::walked_reports() const {
    // Returns a copy made under the lock, since pool workers may still be adding reports.
    const std::lock_guard guard(lock_);
    return walked_;
}

std::vector<RecordingObserver::Report> RecordingObserver::sized_reports() const {
    const std::lock_guard guard(lock_);
    return sized_;
}

}  // namespace kelvo::client::testing
