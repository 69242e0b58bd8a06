#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/security/autologin.h"
#include "platform/security/disk_encryption.h"
#include "platform/security/host_firewall.h"
#include "platform/security/process_facts.h"
#include "platform/security/ss_traffic.h"
#include "platform/security/startup_entries.h"
#include "platform/security/system_tools.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::write_file;

TEST(SsTraffic, BytesPerProcessInNettopForm) {
    const std::string ss =
        "ESTAB 0 0 127.0.0.1:5000 127.0.0.1:6000 users:((\"web.server\",pid=42,fd=4),(\"child\",pid=43,fd=4))\n"
        "\t cubic bytes_sent:120 bytes_acked:121 bytes_received:30 segs_out:3\n"
        "ESTAB 0 0 127.0.0.1:5001 127.0.0.1:6001 users:((\"web.server\",pid=42,fd=5))\n"
        "\t cubic bytes_acked:11 bytes_received:7\n"
        "ESTAB 0 0 10.0.0.1:22 10.0.0.2:5 \n"  // no process shown (another user's)
        "\t cubic bytes_received:999\n";
    EXPECT_EQ(nettop_lines_from_ss(ss), "time,bytes_in,bytes_out\nweb.server.42,37,131\n");
    EXPECT_EQ(nettop_lines_from_ss(""), "time,bytes_in,bytes_out\n");
}

TEST(DiskEncryption, RootOnDmCryptDirectlyOrBelowLvm) {
    kelvo::testing::ScratchDir dir;
    const std::string root = dir.str();
    EXPECT_EQ(root_on_dm_crypt(root), std::nullopt);  // no mount table

    write_file(root + "/proc/self/mountinfo", "1 0 0:31 / / rw - overlay overlay rw\n");
    EXPECT_EQ(root_on_dm_crypt(root), std::nullopt);  // not a block device

    write_file(root + "/proc/self/mountinfo",
               "1 0 0:31 / / rw - overlay overlay rw\n27 1 254:1 / / rw,relatime - ext4 /dev/mapper/vg-root rw\n");
    write_file(root + "/sys/dev/block/254:1/dm/uuid", "LVM-abc\n");
    EXPECT_EQ(root_on_dm_crypt(root), false);
    write_file(root + "/sys/dev/block/254:1/slaves/dm-0/dm/uuid", "CRYPT-LUKS2-1234-crypt\n");
    EXPECT_EQ(root_on_dm_crypt(root), true);
}

TEST(HostFirewall, UfwStateElseAbsent) {
    kelvo::testing::ScratchDir dir;
    const std::string root = dir.str();
    ProgramRunner never = [](const std::string&, const std::vector<std::string>&, double) -> ToolAnswer {
        ADD_FAILURE() << "no program should run";
        return {};
    };
    EXPECT_EQ(host_firewall_enabled(root, never), std::nullopt);
    write_file(root + "/usr/sbin/ufw", "");
    fs::permissions(root + "/usr/sbin/ufw", fs::perms::owner_all);
    write_file(root + "/etc/ufw/ufw.conf", "# comment\nENABLED=no\n");
    EXPECT_EQ(host_firewall_enabled(root, never), false);
    write_file(root + "/etc/ufw/ufw.conf", "ENABLED=yes\n");
    EXPECT_EQ(host_firewall_enabled(root, never), true);

    SystemToolContext context{root, never};
    auto answer = answer_system_tool("/usr/libexec/ApplicationFirewall/socketfilterfw", {"--getglobalstate"}, 15, context);
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->output.find("enabled"), std::string::npos);
    for (const char* absent : {"/usr/bin/csrutil", "/usr/sbin/spctl", "/usr/bin/systemextensionsctl", "/usr/bin/profiles"})
        EXPECT_FALSE(answer_system_tool(absent, {}, 15, context)) << absent;
}

TEST(Autologin, DisplayManagers) {
    struct Case {
        std::string file, text;
        std::optional<std::string> user;
    };
    const Case cases[] = {
        {"/etc/gdm3/daemon.conf", "[daemon]\nAutomaticLoginEnable=True\nAutomaticLogin=ann\n", "ann"},
        {"/etc/gdm3/daemon.conf", "[daemon]\nAutomaticLoginEnable=false\nAutomaticLogin=ann\n", std::nullopt},
        {"/etc/lightdm/lightdm.conf.d/50-auto.conf", "[Seat:*]\nautologin-user=bob\n", "bob"},
        {"/etc/lightdm/lightdm.conf", "[Seat:*]\n#autologin-user=bob\n", std::nullopt},
        {"/etc/sddm.conf.d/kde.conf", "[Autologin]\nUser=cat\nSession=plasma\n", "cat"},
        {"/etc/sddm.conf", "[Autologin]\nUser=\n", std::nullopt},
    };
    for (const Case& c : cases) {
        kelvo::testing::ScratchDir dir;
        write_file(dir.str() + c.file, c.text);
        EXPECT_EQ(autologin_user(dir.str()), c.user) << c.file << ": " << c.text;
    }
}

TEST(StartupEntries, CommandWords) {
    EXPECT_EQ(command_words(R"(/usr/bin/tool "a b" 'c d' e\ f)"),
              (std::vector<std::string>{"/usr/bin/tool", "a b", "c d", "e f"}));
    EXPECT_EQ(command_words("  "), std::vector<std::string>{});
}

TEST(StartupEntries, UnitsAndAutostartEntries) {
    kelvo::testing::ScratchDir dir;
    const std::string config = dir.str() + "/config";
    write_file(config + "/systemd/user/a.service",
               "[Service]\nExecStart=/bin/first\nExecStart=\nExecStart=@/opt/run \"x y\"\nRestart=no\n");
    write_file(config + "/systemd/user/empty.service", "# nothing\n");
    write_file(config + "/autostart/app.desktop", "[Desktop Entry]\nName=App\nExec=/opt/app --open %F %%x\n");
    auto entries = user_startup_entries(config);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].command, (std::vector<std::string>{"/opt/run", "x y"}));
    EXPECT_FALSE(entries[0].keepAlive);
    EXPECT_FALSE(entries[0].runsAtLoad);  // not enabled
    EXPECT_TRUE(entries[1].empty);
    EXPECT_EQ(entries[2].name, "App");
    EXPECT_EQ(entries[2].command, (std::vector<std::string>{"/opt/app", "--open", "%x"}));
    EXPECT_TRUE(entries[2].runsAtLoad);
}

TEST(ProcessFacts, ReplacedProgramKeepsItsPath) {
    kelvo::testing::ScratchDir dir;
    const std::string program = dir.str() + "/napper";
    fs::copy_file("/bin/sleep", program);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, nullptr), 0);
    fs::remove(program);  // the kernel now reports ".../napper (deleted)"
    EXPECT_EQ(process_executable(pid), program);
    EXPECT_EQ(process_real_uid(pid), ::getuid());
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(process_executable(pid), std::nullopt);
}

}  // namespace
}  // namespace kelvo::platform
