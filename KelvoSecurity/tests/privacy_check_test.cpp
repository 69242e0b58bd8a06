/*
 * Permission grants given by a fake portal store are turned into privacy findings, and their
 * severity, wording, facts and actions are compared. The fixture keeps shared pointers to the same
 * facts and signing fakes that the environment was built with, so a test can fill them in
 * afterwards and the next run of the check sees it. App folders are really created under the
 * scratch directory, because an app without one is reported as gone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "KelvoSecurity/privacy_check.h"
#include "fake_environment.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using P = platform::PortalPermission;

class PrivacyCheckTest : public ::testing::Test {
protected:
    // The order of these members matters: the environment is built last, from the three before it.
    kelvo::testing::ScratchDir dir;
    std::shared_ptr<FakeFacts> facts = std::make_shared<FakeFacts>();
    std::shared_ptr<FakeSigningBackend> signing = std::make_shared<FakeSigningBackend>();
    SecurityEnvironment env = fakeEnvironment(dir.str(), facts, signing);

    // Creates an empty app folder in the person's or the system-wide flatpak tree. The returned
    // path is also the key under which a test can give the app a signature.
    std::string install(const std::string& app, bool personal = false) {
        std::string folder = (personal ? env.home + "/.local/share/flatpak" : env.root + "/var/lib/flatpak") +
                             "/app/" + app;
        fs::create_directories(folder);
        return folder;
    }
};

TEST_F(PrivacyCheckTest, NoStoreIsNoResultAndAnEmptyStoreIsNoFindings) {
    // Without a store there is no result at all, which must stay distinct from a store that was
    // read and holds nothing.
    EXPECT_EQ(PrivacyCheck::run(env), std::nullopt);
    facts->portalGrants = std::vector<platform::PortalGrant>{};
    auto findings = PrivacyCheck::run(env);
    ASSERT_TRUE(findings);
    EXPECT_TRUE(findings->empty());
}

TEST_F(PrivacyCheckTest, EachGrantIsAFindingJudgedByPowerAndSignature) {
    std::string studio = install("com.obsproject.Studio", true);
    std::string trusted = install("org.example.Trusted");
    // Only this app gets a signature entry; Studio is left without one and so counts as not
    // signed.
    signing->codes[trusted] = {0, {}, {std::string(CodeSignature::appleReq)}};
    // The findings keep this order, which the indexes below rely on. The last app has a grant but
    // was never installed.
    facts->portalGrants = std::vector<platform::PortalGrant>{
        {"com.obsproject.Studio", P::microphone},
        {"com.obsproject.Studio", P::screenCast},
        {"org.example.Trusted", P::remoteDesktop},
        {"org.example.Gone", P::location},
    };
    auto findings = PrivacyCheck::run(env);
    ASSERT_TRUE(findings);
    ASSERT_EQ(findings->size(), 4u);

    const Finding& microphone = (*findings)[0];
    EXPECT_EQ(microphone.id, "privacy.microphone.com.obsproject.Studio");
    EXPECT_EQ(microphone.area, Area::privacy);
    // An unsigned app alone is no reason for review when the permission is an ordinary one.
    EXPECT_EQ(microphone.severity, Severity::info);
    EXPECT_EQ(microphone.title, "com.obsproject.Studio: Microphone");
    EXPECT_EQ(microphone.detail, "Allowed in System Settings \u203a Privacy & Security.");
    EXPECT_EQ(microphone.facts, (std::vector<std::string>{"Microphone", "com.obsproject.Studio", "Not signed"}));
    EXPECT_EQ(microphone.path, studio);
    EXPECT_EQ(microphone.actions, std::vector{FindingAction::openSettings(
                                      "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone")});

    const Finding& screen = (*findings)[1];
    // It is the same unsigned app as before, so the powerful permission is what raises the
    // severity.
    EXPECT_EQ(screen.severity, Severity::review);
    EXPECT_EQ(screen.title, "com.obsproject.Studio: Screen recording");
    EXPECT_EQ(screen.detail, "A powerful permission for an app Apple hasn't checked. Keep it only if you trust it.");

    EXPECT_EQ((*findings)[2].severity, Severity::info);  // powerful, but from a vouched-for source
    EXPECT_EQ((*findings)[2].title, "org.example.Trusted: Remote control (can control your computer)");

    const Finding& gone = (*findings)[3];
    // For a missing app the leftover grant itself needs review. There is no folder to inspect, so
    // the finding has no path and its facts say nothing of a signature.
    EXPECT_EQ(gone.severity, Severity::review);
    EXPECT_EQ(gone.title, "org.example.Gone still has location");
    EXPECT_EQ(gone.detail, "The app is gone but the permission remains. Remove it in System Settings.");
    EXPECT_EQ(gone.facts, (std::vector<std::string>{"Location", "org.example.Gone"}));
    EXPECT_EQ(gone.path, std::nullopt);
}

}  // namespace
}  // namespace kelvo::security
