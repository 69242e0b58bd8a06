// The built kelvo-security-report run as a person trying it would: a scratch
// home with a user unit, stub tools and a tiny package database.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "KelvoSecurity/shell.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using kelvo::testing::write_file;

struct Ran {
    int status = -1;
    json out;
    std::string err;
};

class ReportHarness : public ::testing::Test {
protected:
    kelvo::testing::ScratchDir dir;
    std::string home = dir.str() + "/home";
    std::string config = dir.str() + "/home/.config";
    std::string tools = dir.str() + "/tools";

    void stub(const std::string& name, const std::string& script) {
        write_file(tools + "/" + name, "#!/bin/sh\n" + script + "\n");
        fs::permissions(tools + "/" + name, fs::perms::owner_all);
    }
    Ran run(std::vector<std::string> args) {
        std::string errFile = dir.str() + "/stderr.txt";
        // The harness with this home, standard error kept apart in a file.
        std::vector<std::string> shellArgs = {
            "-c", "h=$1 c=$2 p=$3 e=$4; shift 4; HOME=\"$h\" XDG_CONFIG_HOME=\"$c\" \"$p\" \"$@\" 2>\"$e\"",
            "sh", home, config, KELVO_SECURITY_REPORT_PATH, errFile};
        shellArgs.insert(shellArgs.end(), args.begin(), args.end());
        ToolOutput out = Shell::run("/bin/sh", shellArgs, 60);
        Ran ran;
        ran.status = out.status;
        ran.out = json::parse(out.output, nullptr, false);
        std::ifstream err(errFile);
        ran.err.assign(std::istreambuf_iterator<char>(err), {});
        return ran;
    }
    static const json* byId(const json& findings, const std::string& id) {
        for (const json& f : findings)
            if (f["id"] == id) return &f;
        return nullptr;
    }
};

TEST_F(ReportHarness, ScratchHomeUserUnitAndStubTools) {
    fs::create_directories(dir.str() + "/bin");
    fs::copy_file("/bin/true", dir.str() + "/bin/mytool");
    write_file(config + "/systemd/user/mytool.service", "[Service]\nExecStart=" + dir.str() + "/bin/mytool\n");
    stub("fdesetup", "echo 'FileVault is On.'");
    stub("profiles", "echo 'There are no configuration profiles installed'");
    stub("crontab", "echo 'no crontab for you' >&2; exit 1");

    Ran ran = run({"--root", dir.str() + "/root", "--tools", tools, "--dpkg-admindir", dir.str() + "/dpkg"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "settings\nloginItems\napps\nextensions\nprivacy\nprofiles\n");
    const json& findings = ran.out["findings"];
    ASSERT_TRUE(findings.is_array());

    const json* unit = byId(findings, "login." + config + "/systemd/user/mytool.service");
    ASSERT_TRUE(unit) << ran.out.dump(2);
    EXPECT_EQ((*unit)["title"], "mytool runs an unsigned program");
    EXPECT_EQ((*unit)["severity"], "attention");
    EXPECT_EQ((*unit)["area"], "loginItems");
    EXPECT_EQ((*unit)["actions"],
              json::parse(R"([{"reveal": ")" + config + R"(/systemd/user/mytool.service"},
                  {"openSettings": "x-apple.systempreferences:com.apple.LoginItems-Settings.extension"},
                  {"trash": ")" + config + R"(/systemd/user/mytool.service"}])"));

    const json* filevault = byId(findings, "settings.filevault");
    ASSERT_TRUE(filevault);
    EXPECT_EQ((*filevault)["severity"], "ok");
    EXPECT_TRUE((*filevault)["path"].is_null());
    EXPECT_TRUE(byId(findings, "profiles.none"));
    EXPECT_FALSE(byId(findings, "settings.sip"));  // no csrutil stub: absent, silent
    EXPECT_FALSE(byId(findings, "login.cron"));
    EXPECT_EQ(ran.out["skipped"]["privacy"],
              "Seeing which apps hold camera, microphone and other permissions needs Full Disk Access.");
}

TEST_F(ReportHarness, NetworkSnapshotFromStubs) {
    stub("lsof", "printf 'p1\\ncinit\\nf3\\nPTCP\\nn*:7000\\nTST=LISTEN\\n'");
    stub("nettop", "printf 'h\\ninit.1,10,20\\n'");
    Ran ran = run({"--network", "--tools", tools});
    ASSERT_EQ(ran.status, 0) << ran.err;
    ASSERT_EQ(ran.out.size(), 1u) << ran.out.dump(2);
    const json& entry = ran.out[0];
    EXPECT_EQ(entry["pids"], json::array({1}));
    EXPECT_EQ(entry["connections"][0],
              json::parse(R"({"proto": "TCP", "local": "*:7000", "remote": null, "state": "LISTEN"})"));
    EXPECT_EQ(entry["bytesIn"], 10);
    EXPECT_EQ(entry["bytesOut"], 20);
}

TEST_F(ReportHarness, UnknownOptionIsRefused) {
    Ran ran = run({"--frobnicate"});
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find("unknown option --frobnicate"), std::string::npos);
}

}  // namespace
}  // namespace kelvo::security
