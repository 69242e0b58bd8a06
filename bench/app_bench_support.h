#pragma once
// What the app's page benchmarks share: a machine whose disk and file access
// answer at once, and the figures they report beside their timings.

#include <QEventLoop>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/model/system_probes.h"

namespace kelvo::bench {

class GrantedProbes : public app::SystemProbes {
public:
    std::optional<app::DiskInfo> readDisk() override {
        return app::DiskInfo{500'000'000'000, 200'000'000'000, 200'000'000'000, {}};
    }
    app::FullDiskAccessStatus checkFullDiskAccess() override { return app::FullDiskAccessStatus::granted; }
    std::optional<int> countLocalSnapshots() override { return std::nullopt; }
};

// Runs the event loop until `done` holds, asking again each time a tracked
// field it reads changes (a turn after the change, as a page's refresh). No
// timer polls: its wake-ups would take a loaded machine's processors from
// the work being waited for, a cost the side it is compared with never pays.
inline void waitUntilSeen(const std::function<bool()>& done) {
    QEventLoop loop;
    std::function<void()> look;
    app::Observer watcher([&] { look(); });
    look = [&] {
        bool held = false;
        watcher.track([&] { held = done(); });
        if (held) loop.quit();
    };
    bool held = false;
    watcher.track([&] { held = done(); });
    if (!held) loop.exec();
}

inline double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// Resident memory now, in MiB.
inline double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The process's peak resident memory so far, in MiB.
inline double peakMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

}  // namespace kelvo::bench
