#include <gtest/gtest.h>

#include "KelvoSecurity/profiles_check.h"
#include "fake_environment.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

std::vector<std::string> ids(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) out.push_back(f.id);
    return out;
}

TEST(ProfilesCheck, OutputToFindings) {
    struct Case {
        std::string output;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"profileIdentifier: a\nThere are no configuration profiles installed\n", {"profiles.none"}},
        {"\n  \n\t\n", {"profiles.none"}},
        {"_computerlevel[1] attribute: profileIdentifier: com.corp.vpn \t\n"
         "_computerlevel[2] attribute: profileIdentifier: com.corp.vpn\n",
         {"profiles.com.corp.vpn", "profiles.com.corp.vpn"}},
        {"profiles: error reading\n", {"profiles.Unknown profile"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ids(ProfilesCheck::fromOutput(c.output)), c.ids) << c.output;
    auto one = ProfilesCheck::fromOutput("x profileIdentifier: com.example\n").front();
    EXPECT_EQ(one.title, "com.example");
    EXPECT_EQ(one.severity, Severity::review);
    EXPECT_EQ(one.actions, std::vector{FindingAction::openSettings(
                               "x-apple.systempreferences:com.apple.Profiles-Settings.extension")});
}

TEST(ProfilesCheck, NoAnswerGivesNoFinding) {
    kelvo::testing::ScratchDir dir;
    auto tools = std::make_shared<testing::FakeTools>();
    auto env = testing::fakeEnvironment(dir.str(), tools, std::make_shared<testing::FakeSigningBackend>());
    EXPECT_TRUE(ProfilesCheck::run(env).empty());  // absent
    tools->answers["/usr/bin/profiles"] = {-1, ""};
    EXPECT_TRUE(ProfilesCheck::run(env).empty());  // failed to start or timed out
    tools->answers["/usr/bin/profiles"] = {0, ""};
    EXPECT_EQ(ids(ProfilesCheck::run(env)), std::vector<std::string>{"profiles.none"});
    EXPECT_EQ(tools->calls.back(), "/usr/bin/profiles list");
}

}  // namespace
}  // namespace kelvo::security
