/*
 * Lists of configuration profiles become findings, first directly from names and then through an
 * environment whose facts may give no answer. No answer and an empty list must lead to different
 * results.
 */
#include <gtest/gtest.h>

#include "KelvoSecurity/profiles_check.h"
#include "fake_environment.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

// Order and duplicates are kept, so comparing the ids also checks how many findings there are.
std::vector<std::string> ids(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) out.push_back(f.id);
    return out;
}

TEST(ProfilesCheck, ProfilesToFindings) {
    struct Case {
        std::vector<std::string> profiles;
        std::vector<std::string> ids;
    };
    // An empty list still gives one finding saying so. A name given twice is not merged, and an
    // empty name gets a readable placeholder.
    const Case cases[] = {
        {{}, {"profiles.none"}},
        {{"com.corp.vpn", "com.corp.vpn"}, {"profiles.com.corp.vpn", "profiles.com.corp.vpn"}},
        {{""}, {"profiles.Unknown profile"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ids(ProfilesCheck::fromProfiles(c.profiles)), c.ids) << c.profiles.size();
    // The first finding is copied, because the vector it comes from is gone after this statement.
    auto one = ProfilesCheck::fromProfiles({"com.example"}).front();
    EXPECT_EQ(one.title, "com.example");
    EXPECT_EQ(one.severity, Severity::review);
    EXPECT_EQ(one.actions, std::vector{FindingAction::openSettings(
                               "x-apple.systempreferences:com.apple.Profiles-Settings.extension")});
}

TEST(ProfilesCheck, NoAnswerGivesNoFinding) {
    kelvo::testing::ScratchDir dir;
    auto facts = std::make_shared<testing::FakeFacts>();
    auto env = testing::fakeEnvironment(dir.str(), facts, std::make_shared<testing::FakeSigningBackend>());
    EXPECT_TRUE(ProfilesCheck::run(env).empty());  // the system cannot tell
    // The environment shares these facts, so the second run sees an answer: known, and empty.
    facts->configurationProfiles = std::vector<std::string>{};
    EXPECT_EQ(ids(ProfilesCheck::run(env)), std::vector<std::string>{"profiles.none"});
}

}  // namespace
}  // namespace kelvo::security
