/*
 * Runs the uninstaller against a scratch home with scripted answers in place of the real engine,
 * signatures, running apps, alerts and timers. A test first writes bundles and leftovers and fills
 * the scripts, then calls makeModel, and then loads the apps. The model gets the fixture's own
 * engine through the opener, so a test can steer the engine while the model works. Size and
 * refusal calls can be held at a gate, which freezes a load or a look-up halfway so that its
 * intermediate state can be checked. A held gate must be released again, or the thread waiting
 * there never goes on.
 */
#pragma once
// An app model whose uninstaller looks at a scratch home: app bundles and
// AppImages in its Applications folder, XDG folders, a signature judge that
// knows which bundles are the distribution's own, fake running apps, recorded
// alerts and hand-fired timers, and an engine with scripted sizes, refusals
// and locked places.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "KelvoMacApp/tests/planning_engine.h"
#include "platform/desktop/fakes/fake_running_apps.h"
#include "platform/desktop/fakes/manual_timers.h"
#include "platform/desktop/fakes/recording_alerts.h"
#include "test-support/scratch_dir.h"

namespace kelvo::app::testing {

// Answers from maps the test fills. The tests write sizes, refused and locked without taking the
// lock, so this has to happen while no engine call is running.
class UninstallEngine : public PlanningEngine {
public:
    std::optional<std::uint64_t> pathSize(const std::string& path) override {
        noteCall();
        std::unique_lock guard(sizesLock);
        // Waiting gives the lock up, so a held size call blocks neither refusal calls nor the
        // release that ends the wait. The count below goes up only once the gate is open.
        sizesOpened.wait(guard, [this] { return !sizesHeld; });
        ++sizings;
        auto found = sizes.find(path);
        if (found == sizes.end()) return std::nullopt;
        return found->second;
    }
    std::optional<std::string> refusal(const std::string& path) override {
        noteCall();
        std::unique_lock guard(sizesLock);
        refusalsOpened.wait(guard, [this] { return !refusalsHeld; });
        // Any text means the path must not be removed; no value means it may be.
        if (refused.contains(path)) return "It's in use";
        return std::nullopt;
    }
    std::vector<std::string> lockedLocations() override {
        noteCall();
        return locked;
    }
    // Closing the gate needs no notification, since nobody waits for that. Calls that have passed
    // the gate already are not stopped.
    void holdSizes() {
        std::lock_guard guard(sizesLock);
        sizesHeld = true;
    }
    // While held, refusals wait (on the pool) until released.
    void holdRefusals() {
        std::lock_guard guard(sizesLock);
        refusalsHeld = true;
    }
    void releaseRefusals() {
        {
            // The flag changes under the lock, so a thread that has just seen the gate closed
            // cannot miss the wake-up. The notification follows after unlocking, so the woken
            // thread can take the lock straight away.
            std::lock_guard guard(sizesLock);
            refusalsHeld = false;
        }
        refusalsOpened.notify_all();
    }
    void releaseSizes() {
        {
            std::lock_guard guard(sizesLock);
            sizesHeld = false;
        }
        sizesOpened.notify_all();
    }

    std::map<std::string, std::uint64_t> sizes;  // a path not here cannot be read
    std::set<std::string> refused;
    std::vector<std::string> locked;
    // Atomic because tests read it on the main thread without the lock while engine calls may run
    // elsewhere.
    std::atomic<int> sizings{0};
    // Guards both gates. Each gate has its own flag and condition variable, so sizes and refusals
    // can be held independently.
    std::mutex sizesLock;
    std::condition_variable sizesOpened;
    bool sizesHeld = false;
    std::condition_variable refusalsOpened;
    bool refusalsHeld = false;
};

// Bundles named in `apple` are the distribution's own; those in `teams` are
// signed by that team; anything else is unsigned.
class ScriptedSigning : public security::CodeSigningBackend {
public:
    std::set<std::string> apple;
    std::map<std::string, std::string> teams;

    // The distribution's set is asked first, so a path listed in both gets no team. A null result
    // stands for an unsigned bundle.
    std::unique_ptr<security::StaticCode> createStaticCode(const std::string& path) const override {
        if (apple.contains(path)) return std::make_unique<Code>(true, std::nullopt);
        if (auto team = teams.find(path); team != teams.end()) return std::make_unique<Code>(false, team->second);
        return nullptr;
    }
    bool compileRequirement(std::string_view) const override { return true; }
    std::optional<std::string> errorMessage(std::int32_t) const override { return std::nullopt; }

private:
    class Code : public security::StaticCode {
    public:
        Code(bool apple, std::optional<std::string> team) : apple_(apple), team_(std::move(team)) {}
        std::int32_t checkValidity(std::optional<std::string_view> requirement) const override {
            // Without a requirement every signed bundle is valid. With one, only the
            // distribution's own pass: a bundle signed by a team gives 0 for the plain check and
            // -1 for the requirement.
            return !requirement || apple_ ? 0 : -1;
        }
        security::SigningInformation signingInformation() const override { return {0, team_, {}}; }

    private:
        bool apple_;
        std::optional<std::string> team_;
    };
};

// The model is declared last and so destroyed first, while the fakes it refers to still exist.
// Keep it below them when adding members.
struct UninstallFixture {
    kelvo::testing::ScratchDir home;
    platform::MemoryDefaults defaults;
    platform::FakeClock clock;
    ScriptedProbes probes;
    std::shared_ptr<UninstallEngine> engine = std::make_shared<UninstallEngine>();
    std::shared_ptr<ScriptedSigning> signing = std::make_shared<ScriptedSigning>();
    platform::FakeRunningApps running;
    platform::RecordingAlerts alerts;
    platform::ManualTimers timers;
    std::unique_ptr<AppModel> model;

    std::string at(const std::string& relative) const { return home.str() + "/" + relative; }
    std::string apps() const { return at("Applications"); }

    // An app bundle in ~/Applications with an Info.plist and a program file.
    std::string makeBundle(const std::string& name, std::optional<std::string> bundleID,
                           std::optional<std::string> version = std::nullopt) {
        const std::string bundle = apps() + "/" + name + ".app";
        // A key is written only when its value is given, so a bundle can lack an identifier or a
        // version.
        std::string dict;
        if (bundleID) dict += "<key>CFBundleIdentifier</key><string>" + *bundleID + "</string>";
        if (version) dict += "<key>CFBundleShortVersionString</key><string>" + *version + "</string>";
        kelvo::testing::write_file(bundle + "/Contents/Info.plist",
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dict +
                                       "</dict></plist>\n");
        kelvo::testing::write_file(bundle + "/Contents/MacOS/" + name, "program");
        return bundle;
    }
    // A file or (ending in "/") folder below the home.
    std::string make(const std::string& relative) {
        const std::filesystem::path path = home.path() / relative;
        if (relative.ends_with('/')) {
            std::filesystem::create_directories(path);
            // Drops the trailing slash, because the tests compare the returned text with the paths
            // the store lists.
            return path.string().substr(0, path.string().size() - 1);
        }
        kelvo::testing::write_file(path, "x");
        return path.string();
    }

    AppModel& makeModel(UninstallEnvironment environment = {}) {
        // Folders and running apps given by the test are kept. Places, signatures, alerts and
        // timers are always replaced by the fixture's own.
        if (environment.appFolders.empty()) environment.appFolders = {at("opt"), apps()};
        environment.places = app_leftovers::XdgPlaces::under(home.str());
        // Set after the line above, which assigns the whole value. Desktop files of packaged
        // programs are thus looked up in the scratch home.
        environment.places.dataDirs = {at("usr/share")};
        environment.signatures = std::make_shared<security::CodeSignature>(signing);
        if (!environment.running) environment.running = &running;
        environment.alerts = &alerts;
        environment.timers = &timers;
        // Ignores its arguments and captures the fixture, which must therefore stay where it is
        // for as long as the model may open an engine.
        EngineOpener opener = [this](const std::string&, const std::string&)
            -> client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>> { return engine; };
        model = std::make_unique<AppModel>(
            AppEnvironment{.defaults = defaults, .clock = clock, .probes = probes, .openEngine = opener, .home = home.str(), .dataDir = at("data/Kelvo"), .uninstall = std::move(environment)});
        return *model;
    }

    void loadAndWait() {
        model->uninstall().loadApps();
        // A failed ASSERT leaves only this function, so the calling test carries on after it.
        ASSERT_TRUE(waitUntil([&] { return model->uninstall().appsState().isDone(); }));
        drainEvents();
    }
};

}  // namespace kelvo::app::testing
