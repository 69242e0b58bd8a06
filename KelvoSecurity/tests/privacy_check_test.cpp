#include <gtest/gtest.h>

#include <filesystem>

#include "KelvoSecurity/privacy_check.h"
#include "fake_environment.h"
#include "platform/sqlite/sqlite_database.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

using namespace testing;
namespace fs = std::filesystem;

struct Row {
    std::string service, client;
    int type;
    long long modified;
    int auth = 2;
};

void makeDatabase(const std::string& path, const std::vector<Row>& rows) {
    fs::create_directories(fs::path(path).parent_path());
    auto db = platform::SqliteDatabase::open(path);
    ASSERT_TRUE(db) << db.error().message;
    // A plain rollback-journal file, as the system's own database is.
    ASSERT_TRUE(db->execute("PRAGMA journal_mode = DELETE"));
    ASSERT_TRUE(db->execute("CREATE TABLE access (service TEXT, client TEXT, client_type INTEGER, auth_value INTEGER,"
                            " last_modified INTEGER)"));
    auto insert = db->prepare("INSERT INTO access VALUES (?, ?, ?, ?, ?)");
    ASSERT_TRUE(insert);
    for (const Row& r : rows) {
        const std::vector<platform::SqliteValue> values = {r.service, r.client, std::int64_t{r.type},
                                                           std::int64_t{r.auth}, std::int64_t{r.modified}};
        ASSERT_TRUE(insert->run(values));
    }
}

class PrivacyCheckTest : public ::testing::Test {
protected:
    kelvo::testing::ScratchDir dir;
    std::shared_ptr<FakeSigningBackend> signing = std::make_shared<FakeSigningBackend>();
    SecurityEnvironment env = fakeEnvironment(dir.str(), std::make_shared<FakeFacts>(), signing);
    std::string userDb() { return env.home + "/Library/Application Support/com.apple.TCC/TCC.db"; }
    std::string systemDb() { return env.root + "/Library/Application Support/com.apple.TCC/TCC.db"; }
    const long long hourAgo = std::chrono::duration_cast<std::chrono::seconds>(kNow.time_since_epoch()).count() - 3600;
};

TEST_F(PrivacyCheckTest, NoReadableDatabaseIsNoResult) {
    EXPECT_EQ(PrivacyCheck::run(env), std::nullopt);
    kelvo::testing::write_file(userDb(), "not a database");
    EXPECT_EQ(PrivacyCheck::run(env), std::nullopt);
}

TEST_F(PrivacyCheckTest, ReadableDatabaseWithoutAllowancesIsEmpty) {
    makeDatabase(systemDb(), {{"kTCCServiceCamera", "/x", 1, 0, 0}, {"kTCCServiceWeird", "/x", 1, 0}});
    auto findings = PrivacyCheck::run(env);
    ASSERT_TRUE(findings);
    EXPECT_TRUE(findings->empty());
}

TEST_F(PrivacyCheckTest, SeverityFollowsServiceAndSignature) {
    std::string app = dir.str() + "/Apps/Tool.app";
    fs::create_directories(app);
    std::string trusted = dir.str() + "/Apps/Trusted.app";
    fs::create_directories(trusted);
    signing->codes[trusted] = {0, {}, {std::string(CodeSignature::appleReq)}};
    env.apps = [&](const std::string& id) -> std::optional<std::string> {
        if (id == "com.example.tool") return app;
        return std::nullopt;
    };
    makeDatabase(userDb(), {
                               {"kTCCServiceCamera", "com.example.tool", 0, hourAgo},
                               {"kTCCServiceScreenCapture", "com.example.tool", 0, 0},
                               {"kTCCServiceScreenCapture", trusted, 1, -5},
                               {"kTCCServicePostEvent", "com.gone.app", 0, 0},
                           });
    makeDatabase(systemDb(), {{"kTCCServiceMicrophone", dir.str() + "/deleted/helper.bin", 1, 0}});
    auto findings = PrivacyCheck::run(env);
    ASSERT_TRUE(findings);
    ASSERT_EQ(findings->size(), 5u);
    const Finding& camera = (*findings)[0];
    EXPECT_EQ(camera.id, "privacy.kTCCServiceCamera.com.example.tool");
    EXPECT_EQ(camera.severity, Severity::info);
    EXPECT_EQ(camera.title, "Tool: Camera");
    EXPECT_EQ(camera.detail, "Allowed in System Settings \u203a Privacy & Security.");
    EXPECT_EQ(camera.facts, (std::vector<std::string>{"Camera", "com.example.tool", "Allowed today", "Not signed"}));
    EXPECT_EQ(camera.path, app);
    const Finding& screen = (*findings)[1];
    EXPECT_EQ(screen.severity, Severity::review);
    EXPECT_EQ(screen.detail, "A powerful permission for an app Apple hasn't checked. Keep it only if you trust it.");
    EXPECT_EQ((*findings)[2].severity, Severity::info);
    const Finding& gone = (*findings)[3];
    EXPECT_EQ(gone.title, "com.gone.app still has can send keystrokes and clicks");
    EXPECT_EQ(gone.path, std::nullopt);
    EXPECT_EQ(gone.actions, std::vector{FindingAction::openSettings(
                                "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility")});
    EXPECT_EQ((*findings)[4].title, "helper still has microphone");
}

TEST_F(PrivacyCheckTest, PathWithUriCharactersOpensThatFileOnly) {
    EXPECT_EQ(PrivacyCheck::databaseURI("/a b/c?d#e%f.db"), "file:/a%20b/c%3Fd%23e%25f.db?immutable=1");
    // A home whose name holds "?" must not open the database named by the
    // text before it.
    env.home = dir.str() + "/odd?home#x%41";
    makeDatabase(userDb(), {{"kTCCServiceCamera", "/nowhere/app", 1, 0}});
    auto findings = PrivacyCheck::run(env);
    ASSERT_TRUE(findings);
    EXPECT_EQ(findings->size(), 1u);
}

}  // namespace
}  // namespace kelvo::security
