#pragma once
// An app model on fakes: preferences in memory, a hand-moved clock, scripted
// probes and the fake engine (or an engine that fails to open).

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/tests/fake_engine.h"
#include "platform/desktop/fakes/fake_clock.h"
#include "platform/desktop/fakes/memory_defaults.h"

namespace kelvo::app::testing {

class ScriptedProbes : public SystemProbes {
public:
    std::optional<DiskInfo> readDisk() override { return disk; }
    FullDiskAccessStatus checkFullDiskAccess() override { return access; }
    std::optional<int> countLocalSnapshots() override { return snapshots; }

    std::optional<DiskInfo> disk = DiskInfo{500'000'000'000, 200'000'000'000, 200'000'000'000, {}};
    FullDiskAccessStatus access = FullDiskAccessStatus::granted;
    std::optional<int> snapshots;
};

struct ModelFixture {
    // Each test starts without the chats an earlier test of the same binary saved.
    ModelFixture() { std::filesystem::remove(std::string(std::getenv("XDG_DATA_HOME")) + "/Kelvo/sidekick-threads.json"); }

    platform::MemoryDefaults defaults;
    platform::FakeClock clock;
    ScriptedProbes probes;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    bool engineFails = false;
    // The security check: no machine, and a scan that finds nothing (tests
    // that need the scanner give it a fake machine).
    security::SecurityEnvironment security;
    SecurityScan securityScan = [](const security::SecurityEnvironment&, security::FullDiskAccess,
                                   const std::function<void(security::Area)>& progress) {
        for (security::Area area : security::kAllAreas) progress(area);
        return security::SecurityReport{};
    };
    PhotosEnvironment photos;

    // The malware scan: no rules folder and no alerts unless a test gives them.
    MalwareEnvironment malware;

    // The assistant: no keys, no on-device model, libcurl, unless a test gives them.
    SidekickEnvironment sidekick;

    std::unique_ptr<AppModel> make() {
        EngineOpener opener = [this](const std::string&, const std::string&)
            -> client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>> {
            if (engineFails) return std::unexpected(client::CallError{client::KelvoError::Failed("Permission denied")});
            return engine;
        };
        std::string home = std::getenv("HOME");
        std::string data = std::string(std::getenv("XDG_DATA_HOME")) + "/Kelvo";
        return std::make_unique<AppModel>(AppEnvironment{.defaults = defaults, .clock = clock, .probes = probes, .openEngine = opener, .home = home, .dataDir = data, .security = security, .runSecurityScan = securityScan, .photos = photos, .malware = malware, .sidekick = sidekick});
    }
};

}  // namespace kelvo::app::testing
