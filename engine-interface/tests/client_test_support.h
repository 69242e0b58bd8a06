#pragma once
// The application side's tests: an engine object over the scratch home, and
// an observer that records its reports with the threads they came from.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine-interface/KelvoEngine/kelvo_engine.h"
#include "engine-interface/KelvoEngine/scan_observer.h"

namespace kelvo::client::testing {

std::string scratch_home();
std::string scratch_data_dir();

// KelvoEngine::create over the scratch home and data folder, or over the
// given ones; fails the test when it does not open.
std::unique_ptr<KelvoEngine> open_engine();
std::unique_ptr<KelvoEngine> open_engine(const std::string& home, const std::string& data_dir);

class RecordingObserver : public ScanObserver {
public:
    struct Report {
        std::uint64_t a, b, c;  // walked: files, folders, bytes; sized: done, total, 0
        std::thread::id thread;
    };

    void walked(std::uint64_t files, std::uint64_t folders, std::uint64_t bytes) override;
    void sized(std::uint64_t done, std::uint64_t total) override;

    std::vector<Report> walked_reports() const;
    std::vector<Report> sized_reports() const;

    // Runs before each sized report is recorded, outside the lock.
    std::function<void(std::uint64_t done)> on_sized;

private:
    mutable std::mutex lock_;
    std::vector<Report> walked_;
    std::vector<Report> sized_;
};

}  // namespace kelvo::client::testing
