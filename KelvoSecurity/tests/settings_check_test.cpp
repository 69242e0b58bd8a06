#include <gtest/gtest.h>

#include "KelvoSecurity/settings_check.h"
#include "fake_environment.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

using namespace testing;

class SettingsCheckTest : public ::testing::Test {
protected:
    kelvo::testing::ScratchDir dir;
    std::shared_ptr<FakeFacts> facts = std::make_shared<FakeFacts>();
    SecurityEnvironment env = fakeEnvironment(dir.str(), facts, std::make_shared<FakeSigningBackend>());

    std::vector<std::string> summary() {
        std::vector<std::string> out;
        for (const Finding& f : SettingsCheck::run(env))
            out.push_back(f.id + " " + std::string(caseName(f.severity)) + " " + f.title);
        return out;
    }
};

TEST_F(SettingsCheckTest, UnknownFactsGiveNoFindings) {
    EXPECT_TRUE(summary().empty());
    // The check asks its environment only: settings files under the root
    // are the live facts' business.
    kelvo::testing::write_file(env.root + "/etc/lightdm/lightdm.conf", "[Seat:*]\nautologin-user=guest\n");
    kelvo::testing::write_file(env.root + "/etc/apt/apt.conf.d/20auto-upgrades", "APT::Periodic::Unattended-Upgrade \"1\";\n");
    EXPECT_TRUE(summary().empty());
}

TEST_F(SettingsCheckTest, EachProtectionByItsFact) {
    facts->diskEncryption = Protection::off;
    facts->firewall = Protection::on;
    facts->systemIntegrity = Protection::off;
    facts->appAssessment = Protection::on;
    EXPECT_EQ(summary(), (std::vector<std::string>{
                             "settings.filevault attention FileVault is off",
                             "settings.firewall ok Firewall is on",
                             "settings.sip attention System Integrity Protection is off",
                             "settings.gatekeeper ok Gatekeeper is on",
                         }));
}

TEST_F(SettingsCheckTest, OffProtectionsOfferTheirSettings) {
    facts->diskEncryption = Protection::off;
    facts->firewall = Protection::off;
    auto findings = SettingsCheck::run(env);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].title, "FileVault is off");
    EXPECT_EQ(findings[0].actions, (std::vector{FindingAction::openSettings(
                                       "x-apple.systempreferences:com.apple.preference.security?FileVault")}));
    EXPECT_EQ(findings[1].title, "Firewall is off");
    EXPECT_EQ(findings[1].severity, Severity::review);
}

TEST_F(SettingsCheckTest, SecurityUpdates) {
    facts->securityUpdates = Protection::off;
    EXPECT_EQ(summary(), (std::vector<std::string>{
                             "settings.securityupdates review Security updates don't install automatically"}));
    auto off = SettingsCheck::run(env).front();
    EXPECT_EQ(off.detail, "Turn on \u201cInstall Security Responses and system files\u201d so XProtect stays current.");

    facts->securityUpdates = Protection::on;
    EXPECT_EQ(summary(), (std::vector<std::string>{
                             "settings.securityupdates ok Security updates install automatically"}));
}

TEST_F(SettingsCheckTest, XProtectPortsAndAutomaticLoginInOrder) {
    writeFileAt(env.root + "/Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Info.plist",
                plistXml("<key>CFBundleShortVersionString</key><string>5290</string>"),
                kNow - std::chrono::hours(24 * 400));
    env.portOpen = [](std::uint16_t port) { return port == 22 || port == 5900; };
    facts->autologinUser = "guest";
    auto findings = SettingsCheck::run(env);
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[0].title, "XProtect 5290");
    EXPECT_EQ(findings[0].facts, std::vector<std::string>{"Definitions updated 13 months ago"});
    EXPECT_EQ(findings[1].id, "settings.remotelogin");
    EXPECT_EQ(findings[2].id, "settings.screensharing");
    EXPECT_EQ(findings[3].detail,
              "This Mac logs in as guest without a password at startup, so anyone who turns it on gets in.");
    EXPECT_EQ(findings[3].severity, Severity::attention);
}

}  // namespace
}  // namespace kelvo::security
