/*
 * Runs the complete scan over a fake machine, a scratch folder plus a facts object, and checks the
 * report that comes back. One test follows control: the order of the progress calls, which area is
 * skipped and the reason given. The other follows data: names and file contents with invalid UTF-8
 * go in, and the report must show repaired text while paths and actions keep the original bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "KelvoSecurity/security_scanner.h"
#include "engine/base/utf8.h"
#include "fake_environment.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

using namespace testing;

TEST(SecurityScanner, RunsAreasInOrderAndSkipsPrivacyWithoutAccess) {
    kelvo::testing::ScratchDir dir;
    auto facts = std::make_shared<FakeFacts>();
    facts->configurationProfiles = std::vector<std::string>{};
    facts->diskEncryption = Protection::on;
    auto env = fakeEnvironment(dir.str(), facts, std::make_shared<FakeSigningBackend>());

    // With the permission gate shut the area needs it; with it open and no
    // permission store, the area says why there is nothing to list.
    for (auto [access, skipped] : {std::pair{FullDiskAccess::granted, SecurityScanner::kNoPermissionStore},
                                   std::pair{FullDiskAccess::notGranted, SecurityScanner::kPrivacySkipped}}) {
        std::vector<Area> progress;
        SecurityReport report = SecurityScanner::run(env, access, [&](Area a) { progress.push_back(a); });
        // The callback hears of privacy too, although that area is skipped in both rounds.
        EXPECT_EQ(progress, std::vector<Area>(kAllAreas.begin(), kAllAreas.end()));
        ASSERT_EQ(report.findings.size(), 2u);
        EXPECT_EQ(report.findings.front().id, "settings.filevault");
        EXPECT_EQ(report.findings.back().id, "profiles.none");
        EXPECT_EQ(report.skipped, (std::map<Area, std::string>{{Area::privacy, std::string(skipped)}}));
        EXPECT_EQ(report.checkedAt, kNow);
    }
    // This reason is given when access was already granted, so it must not send the reader off to
    // grant it.
    EXPECT_EQ(SecurityScanner::kNoPermissionStore.find("Full Disk Access"), std::string_view::npos);

    // A store, even an empty one, is read: nothing is skipped.
    facts->portalGrants = std::vector<platform::PortalGrant>{{"org.example.App", platform::PortalPermission::camera}};
    // The environment shares the facts object, so the grant set above reaches this scan without
    // building env anew.
    SecurityReport report = SecurityScanner::run(env, FullDiskAccess::granted, [](Area) {});
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_EQ(report.findingsIn(Area::privacy).size(), 1u);
}

// Whoever can write to the person's folders can name things with any bytes;
// no such name may blind the report or change the path a finding acts on.
TEST(SecurityScanner, TextsFromFilesAndNamesAreValidAndPathsKeepTheirBytes) {
    kelvo::testing::ScratchDir dir;
    auto env = fakeEnvironment(dir.str(), std::make_shared<FakeFacts>(), std::make_shared<FakeSigningBackend>());
    const std::string autostart = env.configHome + "/autostart";
    writeFileAt(autostart + "/bad.desktop", "[Desktop Entry]\nName=Bad\xfeName\nExec=/opt/ev\xffil --x\n");
    // The literal is split because a hex escape takes in the hex digits that follow it, and the
    // "a" of "ame" is one.
    const std::string unnamed = autostart + "/n\xff" "ame.desktop";
    writeFileAt(unnamed, "[Desktop Entry]\nExec=/opt/missing\n");
    const std::string extension = env.configHome + "/chromium/Default/Extensions/id\xc3(/1.0";
    writeFileAt(extension + "/manifest.json", R"({"name": "Odd", "version": "2"})");

    SecurityReport report = SecurityScanner::run(env, FullDiskAccess::granted, [](Area) {});
    for (const Finding& f : report.findings) {
        EXPECT_TRUE(utf8::is_valid(f.id)) << f.id;
        EXPECT_TRUE(utf8::is_valid(f.title)) << f.id;
        EXPECT_TRUE(utf8::is_valid(f.detail)) << f.id;
        for (const std::string& fact : f.facts) EXPECT_TRUE(utf8::is_valid(fact)) << f.id;
    }
    // Compares raw bytes, so a finding whose path had been repaired would not be found. The
    // pointer leads into report.findings.
    auto byPath = [&](const std::string& path) -> const Finding* {
        for (const Finding& f : report.findings)
            if (f.path == path) return &f;
        return nullptr;
    };

    const Finding* bad = byPath(autostart + "/bad.desktop");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->title, "Bad\uFFFDName points to a missing program");
    EXPECT_NE(std::ranges::find(bad->facts, "/opt/ev\uFFFDil"), bad->facts.end());

    const Finding* noName = byPath(unnamed);
    ASSERT_TRUE(noName);
    EXPECT_EQ(noName->id, "login." + autostart + "/n\uFFFDame.desktop");
    // Without a Name entry the title falls back to the file name less its .desktop ending.
    EXPECT_EQ(noName->title, "n\uFFFDame points to a missing program");
    // The repaired name would point to a different file, so the trash action needs the raw path.
    EXPECT_EQ(noName->actions.back(), FindingAction::trash(unnamed));

    const Finding* odd = byPath(extension);
    ASSERT_TRUE(odd);
    // 0xC3 opens a two-byte character, but "(" can't be its second byte: only 0xC3 is replaced and
    // "(" stays.
    EXPECT_EQ(odd->id, "ext.Chromium.id\uFFFD(");
    EXPECT_EQ(odd->facts, (std::vector<std::string>{"Version 2", "id\uFFFD("}));
    EXPECT_EQ(odd->actions, std::vector{FindingAction::reveal(extension)});
}

}  // namespace
}  // namespace kelvo::security
