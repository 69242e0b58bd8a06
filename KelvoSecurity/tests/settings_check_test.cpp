/*
 * Checks how SettingsCheck turns what the environment reports into findings. Tests set fields of
 * the shared facts object, or the environment's port probe, then run the check and compare the
 * ids, severities and wording it returns. A fact left unset gives no finding, which lets a test
 * set one protection and expect exactly one row. Two tests also put real files under the root to
 * show that they change nothing.
 */
#include <gtest/gtest.h>

#include "KelvoSecurity/settings_check.h"
#include "KelvoSecurity/settings_pane.h"
#include "fake_environment.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

using namespace testing;

// Members are built in the order declared: env takes both dir and facts, so it has to come after
// them. A test can still change an answer once env exists, because both hold the same facts
// object.
class SettingsCheckTest : public ::testing::Test {
protected:
    kelvo::testing::ScratchDir dir;
    std::shared_ptr<FakeFacts> facts = std::make_shared<FakeFacts>();
    SecurityEnvironment env = fakeEnvironment(dir.str(), facts, std::make_shared<FakeSigningBackend>());

    // Flattens each finding to its id, severity and title, so one string comparison covers all
    // three, as in "settings.firewall review Firewall is off".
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

// A protection that is on gives an ok row, not silence. Off gives review for the firewall and the
// updates, and attention for the other three.
TEST_F(SettingsCheckTest, EachProtectionByItsFact) {
    struct Case {
        Protection FakeFacts::*fact;
        Protection state;
        std::string expected;
    };
    const Case cases[] = {
        {&FakeFacts::diskEncryption, Protection::on, "settings.filevault ok Disk encryption is on"},
        {&FakeFacts::diskEncryption, Protection::off, "settings.filevault attention Disk encryption is off"},
        {&FakeFacts::firewall, Protection::on, "settings.firewall ok Firewall is on"},
        {&FakeFacts::firewall, Protection::off, "settings.firewall review Firewall is off"},
        {&FakeFacts::systemIntegrity, Protection::on, "settings.sip ok Secure Boot and kernel lockdown are on"},
        {&FakeFacts::systemIntegrity, Protection::off, "settings.sip attention Secure Boot or kernel lockdown is off"},
        {&FakeFacts::appAssessment, Protection::on, "settings.gatekeeper ok Mandatory access control is on"},
        {&FakeFacts::appAssessment, Protection::off, "settings.gatekeeper attention Mandatory access control is off"},
        {&FakeFacts::securityUpdates, Protection::on, "settings.securityupdates ok Security updates install automatically"},
        {&FakeFacts::securityUpdates, Protection::off,
         "settings.securityupdates review Security updates don't install automatically"},
    };
    // The reset writes a new value into the existing object. Pointing facts at another object
    // would leave env holding the old one, and without the reset the state set by an earlier case
    // would add a second row.
    for (const Case& c : cases) {
        *facts = FakeFacts{};
        (*facts).*c.fact = c.state;
        EXPECT_EQ(summary(), std::vector<std::string>{c.expected});
    }
}

TEST_F(SettingsCheckTest, AllInOrderInThisSystemsWords) {
    facts->diskEncryption = Protection::off;
    facts->firewall = Protection::off;
    facts->systemIntegrity = Protection::off;
    facts->appAssessment = Protection::off;
    facts->securityUpdates = Protection::off;
    facts->autologinUser = "guest";
    // Remote login and screen sharing are found by ports that answer, not by facts: 22 gives the
    // first, 5900 the second.
    env.portOpen = [](std::uint16_t port) { return port == 22 || port == 5900; };
    auto findings = SettingsCheck::run(env);
    std::vector<std::string> ids, details;
    for (const Finding& f : findings) {
        ids.push_back(f.id);
        details.push_back(f.detail);
    }
    // The order is part of what is tested, and the details and indices below rely on it.
    EXPECT_EQ(ids, (std::vector<std::string>{"settings.filevault", "settings.firewall", "settings.sip",
                                             "settings.gatekeeper", "settings.securityupdates",
                                             "settings.remotelogin", "settings.screensharing", "settings.autologin"}));
    EXPECT_EQ(details, (std::vector<std::string>{
                           "Your disk isn't encrypted. Anyone with your computer can read your files without your "
                           "password.",
                           "Linux isn't blocking incoming connections. Worth turning on, especially on public Wi-Fi.",
                           "The system's own software isn't protected from being changed. Turn Secure Boot back on "
                           "in the firmware settings unless you turned it off on purpose.",
                           "Apps run without AppArmor or SELinux limiting what they can reach.",
                           "Turn on unattended-upgrades so security fixes install on their own.",
                           "Other computers can log in to this computer over SSH. Turn it off if you don't use it.",
                           "Other computers can see and control this computer's screen. Turn it off if you don't use it.",
                           "This computer logs in as guest without a password at startup, so anyone who turns it on "
                           "gets in.",
                       }));
    EXPECT_EQ(findings[0].actions, (std::vector{FindingAction::openSettings(std::string(SettingsPane::fileVault))}));
    // Rows 2 and 3, settings.sip and settings.gatekeeper, offer no action, so their detail text is
    // what the person has to go by.
    EXPECT_TRUE(findings[2].actions.empty());
    EXPECT_TRUE(findings[3].actions.empty());
    EXPECT_EQ(findings[7].severity, Severity::attention);
}

TEST_F(SettingsCheckTest, NoMalwareDefinitionsRow) {
    // The other system's definitions bundle, were it under the root, is no
    // protection of this one.
    writeFileAt(env.root + "/Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Info.plist",
                plistXml("<key>CFBundleShortVersionString</key><string>5290</string>"),
                kNow - std::chrono::hours(24));
    // The planted bundle is one day old at kNow and carries a version, so the empty result can't
    // be put down to a stale or unversioned one.
    EXPECT_TRUE(summary().empty());
}

}  // namespace
}  // namespace kelvo::security
