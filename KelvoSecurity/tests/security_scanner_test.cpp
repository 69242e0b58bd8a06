#include <gtest/gtest.h>

#include "KelvoSecurity/security_scanner.h"
#include "fake_environment.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

using namespace testing;

TEST(SecurityScanner, RunsAreasInOrderAndSkipsPrivacyWithoutAccess) {
    kelvo::testing::ScratchDir dir;
    auto tools = std::make_shared<FakeTools>();
    tools->answers["/usr/bin/profiles"] = {0, "There are no configuration profiles installed"};
    tools->answers["/usr/bin/fdesetup"] = {0, "FileVault is On."};
    auto env = fakeEnvironment(dir.str(), tools, std::make_shared<FakeSigningBackend>());

    for (FullDiskAccess access : {FullDiskAccess::granted, FullDiskAccess::notGranted}) {
        std::vector<Area> progress;
        SecurityReport report = SecurityScanner::run(env, access, [&](Area a) { progress.push_back(a); });
        EXPECT_EQ(progress, std::vector<Area>(kAllAreas.begin(), kAllAreas.end()));
        ASSERT_EQ(report.findings.size(), 2u);
        EXPECT_EQ(report.findings.front().id, "settings.filevault");
        EXPECT_EQ(report.findings.back().id, "profiles.none");
        EXPECT_EQ(report.skipped, (std::map<Area, std::string>{
                                      {Area::privacy, std::string(SecurityScanner::kPrivacySkipped)}}));
        EXPECT_EQ(report.checkedAt, kNow);
    }
}

}  // namespace
}  // namespace kelvo::security
