// Updates' configuration from Info.plist, the update rows against a fake
// controller, and every gate and step of the move to Applications.

#include <gtest/gtest.h>

#include <QLabel>
#include <QDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "KelvoMacApp/launch/finish_launching.h"
#include "KelvoMacApp/launch/install_location.h"
#include "KelvoMacApp/launch/self_test.h"
#include "KelvoMacApp/launch/updates.h"
#include "KelvoMacApp/settings/update_rows.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "platform/desktop/fakes/memory_defaults.h"

namespace kelvo::app {
namespace {

namespace fs = std::filesystem;

// Each name gets its own folder under HOME/launch, wiped first so that leftovers of an earlier run
// can't satisfy a check. Calling it twice with one name deletes what the first call made. HOME has
// to be set, since a path can't be built from a null pointer.
fs::path scratch(const std::string& name) {
    fs::path dir = fs::path(std::getenv("HOME")) / "launch" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// An app folder whose Info.plist holds `entries` (XML dictionary body).
fs::path appWithInfo(const fs::path& at, const std::string& entries) {
    // Creates the app folder and Contents on the way. An ofstream makes no folders, so without
    // this the plist below would silently not be written.
    fs::create_directories(at / "Contents/MacOS");
    // The stream is a temporary, closed at the end of this statement, so the plist is complete on
    // disk before the path is returned.
    std::ofstream(at / "Contents/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << entries << "</dict></plist>\n";
    return at;
}

// Kept apart from the feed entry so that a case can drop or spoil one of the two while the other
// stays valid.
const std::string kKey = "<key>KelvoUpdatePublicKey</key><string>pk</string>";
const std::string kFeed = "<key>KelvoUpdateFeedURL</key><string>https://example.invalid/feed</string>";

// Each false case spoils one thing: the folder's .app ending, or the presence, type or emptiness
// of one entry. An entry counts only as non-empty text, so <true/> and <integer> are no better
// than a missing one.
TEST(Updates, ConfiguredOnlyForAnAppFolderWithBothEntries) {
    fs::path dir = scratch("updates");
    struct Case {
        std::string folder, entries;
        bool configured;
    } cases[] = {
        {"Both.app", kKey + kFeed, true},
        {"Plain", kKey + kFeed, false},
        {"EmptyKey.app", "<key>KelvoUpdatePublicKey</key><string></string>" + kFeed, false},
        {"NumberFeed.app", kKey + "<key>KelvoUpdateFeedURL</key><integer>1</integer>", false},
        {"NoFeed.app", kKey, false},
        {"KeyNotText.app", "<key>KelvoUpdatePublicKey</key><true/>" + kFeed, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Updates::configured(appWithInfo(dir / c.folder, c.entries).string()), c.configured) << c.folder;
    // This folder is never created, so there is no Info.plist to read. The answer has to be a
    // plain false.
    EXPECT_FALSE(Updates::configured((dir / "Missing.app").string()));
    // With a trailing slash the last component of a filesystem path is empty, so a check of the
    // ending on the raw path would find no .app here.
    EXPECT_TRUE(Updates::configured((dir / "Both.app/").string()));
}

// Holds its switches in public fields, so a test can read what the rows wrote and set what the
// rows should show next.
class FakeController : public UpdateController {
public:
    bool canCheckForUpdates() const override { return true; }
    bool automaticallyChecks() const override { return checks; }
    void setAutomaticallyChecks(bool on) override { checks = on; }
    bool automaticallyDownloads() const override { return downloads; }
    void setAutomaticallyDownloads(bool on) override { downloads = on; }
    std::optional<std::chrono::system_clock::time_point> lastCheck() const override { return last; }
    void checkForUpdates() override { ++checksAsked; }

    bool checks = false, downloads = false;
    std::optional<std::chrono::system_clock::time_point> last;
    int checksAsked = 0;
};

TEST(Updates, ControllerOnlyWhenConfiguredAndAFrameworkIsThere) {
    fs::path app = appWithInfo(scratch("controller") / "Kelvo.app", kKey + kFeed);
    // Creates a controller when called, standing in for the loaded framework. A null in its place
    // means there is no framework.
    auto framework = [] { return std::make_unique<FakeController>(); };
    Updates withFramework(app.string(), framework);
    EXPECT_NE(withFramework.controller(), nullptr);
    EXPECT_TRUE(withFramework.canCheck());
    Updates withoutFramework(app.string(), nullptr);
    EXPECT_EQ(withoutFramework.controller(), nullptr);
    EXPECT_FALSE(withoutFramework.canCheck());
    // The framework is there but the folder "Other" is neither an app nor on disk. Missing
    // configuration alone has to keep the controller away.
    Updates unconfigured((app.parent_path() / "Other").string(), framework);
    EXPECT_EQ(unconfigured.controller(), nullptr);
}

TEST(UpdateRows, DownloadFollowsCheckingAndCheckNowAlwaysWorks) {
    platform::MemoryDefaults defaults;
    ThemeStore theme(defaults);
    // Declared before the rows that are given its address, so it is destroyed after them.
    FakeController controller;
    UpdateRows rows(theme, &controller);
    // The rows start from the controller's values: both switches false and no last check.
    // Downloads can't be switched on while checking is off.
    EXPECT_FALSE(rows.checksToggle()->isChecked());
    EXPECT_FALSE(rows.downloadsToggle()->isEnabled());
    EXPECT_EQ(rows.lastChecked()->text(), "Not checked yet");
    rows.checkNow()->click();
    EXPECT_EQ(controller.checksAsked, 1);

    rows.checksToggle()->click();
    EXPECT_TRUE(controller.checks);
    EXPECT_TRUE(rows.downloadsToggle()->isEnabled());
    // click() does nothing on a disabled button, so this step works only after the click on the
    // checks toggle has enabled this one.
    rows.downloadsToggle()->click();
    EXPECT_TRUE(controller.downloads);

    // The field is changed directly and the rows hear nothing of it, hence the reload() before the
    // text is read. The text expected below is the UTC hour, so the test needs a time zone that
    // agrees with UTC.
    controller.last = std::chrono::system_clock::time_point(std::chrono::seconds(1'797'415'200));  // 2026-12-16 10:00 UTC
    rows.reload();
    EXPECT_EQ(rows.lastChecked()->text(), "Last checked Dec 16, 2026, 10:00 AM");

    // Without a controller there is nothing to switch: the toggle is null and a label explains
    // why.
    UpdateRows off(theme, nullptr);
    EXPECT_EQ(off.checksToggle(), nullptr);
    EXPECT_TRUE(off.findChild<QLabel*>()->text() == "Updates are off in development builds.");
}

class ScriptedPrompt : public MovePrompt {
public:
    MoveAnswer offer() override {
        ++offers;
        return answer;
    }
    void failed(const std::string& description) override { failures.push_back(description); }
    // Filled as {move, don't ask again}: {true, false} accepts the move, {false, true} declines it
    // for good.
    MoveAnswer answer;
    int offers = 0;
    std::vector<std::string> failures;
};

// The members depend on their order: `folders` is built from `root`, so `root` has to come first.
// The actions capture `this`, so the fixture must stay in place for as long as a location made
// from it is used.
struct MoveFixture {
    // Named after the running test, so no two tests of this suite share a folder. It works only
    // inside a test, as current_test_info() is null elsewhere.
    fs::path root = scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
    platform::MemoryDefaults defaults;
    ScriptedPrompt prompt;
    // One list for all three actions, so a comparison checks their order as well as their paths.
    std::vector<std::string> steps;  // "trash <path>", "relaunch <path>", "quit"
    // Both lie under the scratch root, which keeps the real folders out of the test. Neither is
    // created here; a test that needs one on disk makes it.
    InstallLocation::Folders folders{(root / "opt").string(), (root / "Applications").string()};

    fs::path release(const fs::path& at) { return appWithInfo(at, "<key>KelvoReleaseBuild</key><true/>"); }

    // Built anew from the fixture's current state, so a test changes `folders` or the stored
    // defaults before it calls this.
    InstallLocation location(const fs::path& app) {
        InstallLocation::Actions actions{
            [this](const std::string& path) -> std::expected<void, std::string> {
                steps.push_back("trash " + path);
                // Moves the folder whole, so a test can look inside it afterwards. One trashing
                // per test: a rename onto a folder that already holds files throws.
                fs::rename(path, root / "trashed");
                return {};
            },
            [this](const std::string& path) { steps.push_back("relaunch " + path); },
            [this] { steps.push_back("quit"); }};
        return InstallLocation(app.string(), defaults, folders, prompt, actions);
    }
};

TEST(InstallLocation, EveryGateKeepsTheOfferAway) {
    MoveFixture f;
    fs::create_directories(f.root / "Applications/Tools");
    // The link leads to a folder inside Applications, so an app written through it really lies at
    // Applications/Tools/Kelvo.app.
    fs::create_directory_symlink(f.root / "Applications/Tools", f.root / "link-to-apps");
    // The one arrangement with every gate open. It shows that the refusals below come from what
    // each of them changes and not from the setup.
    EXPECT_TRUE(f.location(f.release(f.root / "tmp/Kelvo.app")).offerDue());
    EXPECT_FALSE(f.location(f.release(f.root / "tmp/Kelvo")).offerDue()) << "not an app folder";
    EXPECT_FALSE(f.location(appWithInfo(f.root / "dev/Kelvo.app", "")).offerDue()) << "no release flag";
    // The flag has to be the boolean true. Neither <false/> nor the text "true" will do.
    EXPECT_FALSE(f.location(appWithInfo(f.root / "false/Kelvo.app", "<key>KelvoReleaseBuild</key><false/>")).offerDue());
    EXPECT_FALSE(f.location(appWithInfo(f.root / "text/Kelvo.app", "<key>KelvoReleaseBuild</key><string>true</string>"))
                     .offerDue());
    EXPECT_FALSE(f.location(f.release(f.root / "Applications/Kelvo.app")).offerDue());
    // Lies two levels below opt, so being anywhere inside an install folder counts, not just
    // directly in it.
    EXPECT_FALSE(f.location(f.release(f.root / "opt/kelvo/Kelvo.app")).offerDue());
    EXPECT_FALSE(f.location(f.release(f.root / "link-to-apps/Kelvo.app")).offerDue()) << "links are resolved";
    // "Applications-old" begins with the text "Applications", so comparing paths as plain strings
    // would wrongly take it for the inside of that folder.
    EXPECT_TRUE(f.location(f.release(f.root / "Applications-old/Kelvo.app")).offerDue()) << "a sibling name";

    // The same app path was due for an offer at the top of this test; the stored flag is all that
    // differs now.
    f.defaults.values[InstallLocation::kDeclinedKey] = "true";
    EXPECT_FALSE(f.location(f.release(f.root / "tmp/Kelvo.app")).offerDue());
}

TEST(InstallLocation, NotNowWithDontAskAgainStoresTheFlagOnly) {
    MoveFixture f;
    f.prompt.answer = {false, true};
    f.location(f.release(f.root / "tmp/Kelvo.app")).offerMoveIfNeeded();
    EXPECT_EQ(f.prompt.offers, 1);
    EXPECT_EQ(f.defaults.values[InstallLocation::kDeclinedKey], "true");
    EXPECT_TRUE(f.steps.empty());
    // A new location over the same defaults, as at a next launch: the refusal is remembered in the
    // defaults, not in the object.
    f.location(f.release(f.root / "tmp/Kelvo.app")).offerMoveIfNeeded();
    EXPECT_EQ(f.prompt.offers, 1) << "declined: no second offer";
}

TEST(InstallLocation, MoveTrashesTheOldCopyThenCopiesKeepingLinksAndModes) {
    MoveFixture f;
    fs::path app = f.release(f.root / "tmp/Kelvo.app");
    std::ofstream(app / "Contents/MacOS/Kelvo") << "#!/bin/sh\n";
    fs::permissions(app / "Contents/MacOS/Kelvo", fs::perms::owner_all);
    // A relative target, so the link points to its neighbour in whichever copy it lies.
    fs::create_symlink("Kelvo", app / "Contents/MacOS/kelvo-link");
    // An app already at the destination brings in the trash step. Its file "old" tells the two
    // copies apart later.
    fs::create_directories(f.root / "Applications/Kelvo.app");
    std::ofstream(f.root / "Applications/Kelvo.app/old") << "old";
    f.prompt.answer = {true, false};
    InstallLocation location = f.location(app);
    location.offerMoveIfNeeded();

    std::string destination = (f.root / "Applications/Kelvo.app").string();
    // Copying is not one of the recorded actions. That it comes after the trashing shows in the
    // files: "old" is in the trashed folder and not in the new copy.
    EXPECT_EQ(f.steps, (std::vector<std::string>{"trash " + destination, "relaunch " + destination, "quit"}));
    EXPECT_TRUE(fs::exists(f.root / "trashed/old")) << "the old copy went to the Trash whole";
    EXPECT_FALSE(fs::exists(destination + "/old"));
    // is_symlink looks at the entry itself. A copy that followed links would leave a regular file
    // here.
    EXPECT_TRUE(fs::is_symlink(destination + "/Contents/MacOS/kelvo-link"));
    EXPECT_EQ(fs::status(destination + "/Contents/MacOS/Kelvo").permissions(), fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(app / "Contents/MacOS/Kelvo")) << "the running copy stays";
    // Looked up with find(), because operator[] would insert the very key that should be absent.
    EXPECT_TRUE(f.defaults.values.find(InstallLocation::kDeclinedKey) == f.defaults.values.end());
}

TEST(InstallLocation, AFailedCopyShowsTheFailureAndKeepsRunning) {
    MoveFixture f;
    // A regular file where a parent folder is needed makes creating the destination fail whatever
    // rights the user running the test has.
    std::ofstream(f.root / "not-a-folder") << "x";
    f.folders.user = (f.root / "not-a-folder/Applications").string();
    f.prompt.answer = {true, false};
    f.location(f.release(f.root / "tmp/Kelvo.app")).offerMoveIfNeeded();
    // An assertion that stops the test, since the next line reads element 0.
    ASSERT_EQ(f.prompt.failures.size(), 1u);
    EXPECT_FALSE(f.prompt.failures[0].empty());
    EXPECT_TRUE(f.steps.empty()) << "no relaunch, no quit";
}

// The offer is modal: opened before the window's first paint it would stand
// in front of a half-laid-out page.
TEST(FinishLaunching, OffersTheMoveOnlyAfterTheMainWindowHasPainted) {
    class PaintCounter : public QWidget {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override { ++paints; }
    };
    // Notes how often the window had painted at the moment of the offer, then answers as the
    // scripted prompt does.
    class PaintCheckingPrompt : public ScriptedPrompt {
    public:
        explicit PaintCheckingPrompt(const PaintCounter& window) : window_(window) {}
        MoveAnswer offer() override {
            paintsBeforeOffer = window_.paints;
            return ScriptedPrompt::offer();
        }
        // -1 means no offer was made, which keeps it apart from 0, an offer before the first
        // paint.
        int paintsBeforeOffer = -1;

    private:
        const PaintCounter& window_;
    };

    MoveFixture f;
    fs::path app = f.release(f.root / "tmp/Kelvo.app");
    PaintCounter window;
    PaintCheckingPrompt prompt(window);
    window.resize(400, 300);
    // show() doesn't paint at once; the paint comes from the event loop, which waitUntil turns
    // while it waits for the offer.
    window.show();
    finishLaunching({"Kelvo"}, app.string(), f.root.string(), f.defaults, prompt, window);
    ASSERT_TRUE(testing::waitUntil([&] { return prompt.offers == 1; }, 5000));
    EXPECT_GE(prompt.paintsBeforeOffer, 1);
}

TEST(InstallLocation, RelaunchPassesThePathOnlyAsAnArgument) {
    fs::path dir = scratch("relaunch");
    // A quote, a command substitution and a semicolon in the name: if the path were pasted into a
    // shell's command text, `touch injected` would run.
    fs::path app = dir / "odd \"$(touch injected)\"; name.app";
    fs::create_directories(app / "Contents/MacOS");
    fs::path marker = dir / "started";
    std::ofstream(app / "Contents/MacOS/Kelvo") << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    fs::permissions(app / "Contents/MacOS/Kelvo", fs::perms::owner_all);
    // "injected" is a relative name, so the current folder is set to the one the last check looks
    // in.
    QDir::setCurrent(QString::fromStdString(dir.string()));
    relaunchAfterExit(app.string());
    EXPECT_TRUE(testing::waitUntil([&] { return fs::exists(marker); }, 5000));
    // Checked once the app has started, when any expansion of its path on the way there would
    // already have happened.
    EXPECT_FALSE(fs::exists(dir / "injected"));
}

TEST(SelfTest, ListsEveryMissingBundleInOrderThenPasses) {
    fs::path resources = scratch("self-test");
    // One bundle is present from the start, so the list has to leave it out and keep the other two
    // in order.
    fs::create_directory(resources / "KelvoKit_KelvoAnalysis.bundle");
    std::vector<std::string> failures = selfTestFailures(resources.string());
    EXPECT_EQ(failures, (std::vector<std::string>{"KelvoKit_KelvoCore.bundle missing from Resources",
                                                   "KelvoKit_KelvoPhotos.bundle missing from Resources"}));
    // Several failures share one line, joined by "; ", with status 1 and standard error. No
    // failures give status 0 and a line for standard output.
    SelfTestOutcome failed = selfTestOutcome(failures);
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.toStandardError);
    EXPECT_EQ(failed.line,
              "\u2717 Self-test: KelvoKit_KelvoCore.bundle missing from Resources; KelvoKit_KelvoPhotos.bundle missing "
              "from Resources\n");

    fs::create_directory(resources / "KelvoKit_KelvoCore.bundle");
    fs::create_directory(resources / "KelvoKit_KelvoPhotos.bundle");
    SelfTestOutcome passed = selfTestOutcome(selfTestFailures(resources.string()));
    EXPECT_EQ(passed.status, 0);
    EXPECT_FALSE(passed.toStandardError);
    EXPECT_EQ(passed.line, "\u2713 Self-test passed\n");
    // The line takes any failure text, not just missing bundles, and a single one gets no
    // separator.
    EXPECT_EQ(selfTestOutcome({"best shot reason missing"}).line, "\u2717 Self-test: best shot reason missing\n");
}

}  // namespace
}  // namespace kelvo::app
