// The live environment's facts over a fixture root, with stub programs.

#include <gtest/gtest.h>

#include <filesystem>

#include "KelvoSecurity/security_environment.h"
#include "test-support/loopback_pair.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::write_file;

// Gives each test an empty scratch folder, with "root" standing for the file system that is read
// and "tools" for the folder whose programs are run. Both strings are built from dir, so dir has
// to be declared before them.
class LinuxFacts : public ::testing::Test {
protected:
    kelvo::testing::ScratchDir dir;
    std::string root = dir.str() + "/root";
    std::string tools = dir.str() + "/tools";

    // Writes a shell script and sets the owner's execute bit, without which the stub couldn't be
    // started. Calling it again for the same path replaces the script.
    void executable(const std::string& path, const std::string& script = "") {
        write_file(path, "#!/bin/sh\n" + script + "\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    SystemFacts facts() { return linuxSystemFacts({.root = root, .toolsDir = tools}); }
};

TEST_F(LinuxFacts, NothingToReadIsUnknown) {
    fs::create_directories(root);
    SystemFacts f = facts();
    // Unknown is a separate answer from off: with an empty root there is no evidence either way.
    for (auto* fact : {&f.diskEncryption, &f.firewall, &f.systemIntegrity, &f.appAssessment, &f.securityUpdates})
        EXPECT_EQ((*fact)(), Protection::unknown);
    EXPECT_EQ(f.autologinUser(), std::nullopt);
    EXPECT_EQ(f.crontab(), std::nullopt);  // no crontab program
    EXPECT_EQ(f.configurationProfiles(), std::nullopt);
    EXPECT_EQ(f.systemExtensions(), std::nullopt);
}

TEST_F(LinuxFacts, SettingsFromTheRoot) {
    // The root mount names device 254:1, and the next file lies under that same number, so the two
    // must be changed together. The CRYPT- start of the mapper's uuid is what marks the device as
    // encrypted.
    write_file(root + "/proc/self/mountinfo", "27 1 254:1 / / rw,relatime - ext4 /dev/mapper/root rw\n");
    write_file(root + "/sys/dev/block/254:1/dm/uuid", "CRYPT-LUKS2-1234-root\n");
    executable(root + "/usr/sbin/ufw");
    write_file(root + "/etc/ufw/ufw.conf", "ENABLED=no\n");
    write_file(root + "/etc/apt/apt.conf.d/20auto-upgrades", "APT::Periodic::Unattended-Upgrade \"1\";\n");
    executable(root + "/usr/bin/unattended-upgrade");
    write_file(root + "/etc/lightdm/lightdm.conf", "[Seat:*]\nautologin-user=guest\n");
    write_file(root + "/sys/firmware/efi/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-00e098032b8c",
               std::string("\x06\0\0\0\x01", 5));
    // The kernel puts brackets around the active lockdown mode, here integrity.
    write_file(root + "/sys/kernel/security/lockdown", "none [integrity] confidentiality\n");
    write_file(root + "/sys/module/apparmor/parameters/enabled", "N\n");
    SystemFacts f = facts();
    EXPECT_EQ(f.diskEncryption(), Protection::on);
    EXPECT_EQ(f.firewall(), Protection::off);
    EXPECT_EQ(f.securityUpdates(), Protection::on);
    EXPECT_EQ(f.autologinUser(), "guest");
    EXPECT_EQ(f.systemIntegrity(), Protection::on);
    EXPECT_EQ(f.appAssessment(), Protection::off);
}

TEST_F(LinuxFacts, FirewalldThatCannotAnswerIsOff) {
    executable(root + "/usr/sbin/firewalld");
    executable(root + "/usr/bin/firewall-cmd");
    // The files under root show that firewalld is installed, while the stub in tools supplies its
    // answer. With the installation still in place, a failing or absent client gives off rather
    // than unknown.
    executable(tools + "/firewall-cmd", "echo running");
    EXPECT_EQ(facts().firewall(), Protection::on);
    executable(tools + "/firewall-cmd", "exit 252");
    EXPECT_EQ(facts().firewall(), Protection::off);
    fs::remove(tools + "/firewall-cmd");
    EXPECT_EQ(facts().firewall(), Protection::off);
}

TEST_F(LinuxFacts, CrontabOnlyWhenListed) {
    // The stub prints the job only when its first argument is -l, so this also checks how the
    // program is called.
    executable(tools + "/crontab", "[ \"$1\" = -l ] && echo '0 * * * * /bin/true'");
    EXPECT_EQ(facts().crontab(), "0 * * * * /bin/true\n");
    // The message goes to stderr with a failing exit code, and must not be taken for crontab text.
    executable(tools + "/crontab", "echo 'no crontab for you' >&2; exit 1");
    EXPECT_EQ(facts().crontab(), std::nullopt);
}

TEST_F(LinuxFacts, SocketsAndTrafficAsRecords) {
    // Sockets from the root's /proc: pid 7's descriptor 3 holds a listener;
    // its descriptor 4 names a real loopback connection, whose bytes the
    // kernel counts.
    const kelvo::testing::LoopbackPair connection(5, 9);
    // Stops if setting up the connection recorded a failure, since its inode is needed below.
    ASSERT_FALSE(HasFailure());
    // Addresses and ports are hexadecimal: port 0050 is 80, and the all-zero address is shown as
    // "*". State 0A is LISTEN. Inode 42 ties this row to the descriptor link socket:[42] of pid 7.
    write_file(root + "/proc/net/tcp",
               "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
               "   0: 00000000:0050 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 42 1\n");
    write_file(root + "/proc/7/comm", "web\n");
    fs::create_directories(root + "/proc/7/fd");
    fs::create_symlink("socket:[42]", root + "/proc/7/fd/3");
    fs::create_symlink("socket:[" + std::to_string(connection.near_inode()) + "]", root + "/proc/7/fd/4");
    NetworkFacts network = linuxNetworkFacts({.root = root, .toolsDir = tools});
    EXPECT_EQ(network.sockets(),
              (std::vector<ProcessSockets>{{7, "web", {{"TCP", "*:80", std::nullopt, "LISTEN"}}}}));
    // The real connection's inode isn't in the table above, so it shows up in traffic and not in
    // sockets.
    EXPECT_EQ(network.traffic(), (std::vector<ProcessTraffic>{{7, 9, 5}}));
    // The same network object is asked again, so it has to read /proc on each call and treat its
    // absence as empty lists.
    fs::remove_all(root + "/proc");
    EXPECT_TRUE(network.sockets().empty());
    EXPECT_TRUE(network.traffic().empty());
}

}  // namespace
}  // namespace kelvo::security
