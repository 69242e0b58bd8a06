/*
 * Checks readers of Linux security facts against small made-up inputs. Where a reader takes a root
 * or configuration folder, the test builds a scratch tree holding just the files it needs and
 * compares the answer. The answers are often optional: nullopt means that nothing could be told,
 * or that no such user, name or path exists, and must not be confused with false. Several tests
 * grow one tree step by step, so their writes and checks depend on their order. The lsof reader is
 * given text instead of a tree, and the process facts are read from a real child process.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/security/access_control.h"
#include "platform/security/autologin.h"
#include "platform/security/boot_integrity.h"
#include "platform/security/disk_encryption.h"
#include "platform/security/host_firewall.h"
#include "platform/security/lsof_sockets.h"
#include "platform/security/process_facts.h"
#include "platform/security/security_updates.h"
#include "platform/security/startup_entries.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::write_file;

// Makes an expected TCP record. A listening socket has no far end, so its remote is nullopt.
SocketRecord tcp(std::string local, std::optional<std::string> remote, std::optional<std::string> state) {
    return {"TCP", std::move(local), std::move(remote), std::move(state)};
}

// In lsof's field output the first letter of a line names its field: p process id, c command, f
// descriptor, P protocol, n name, T state or queue sizes. Process 100 has five descriptors but
// three records: f5 repeats f4, and f6 has no remote end. Process 200 loses its one socket and
// gets no entry, so the second entry is process 300.
TEST(LsofSockets, SocketsPerProcess) {
    const std::string output =
        "p100\ncserver\n"
        "f3\nPTCP\nn*:8080\nTST=LISTEN\nTQR=0\nTQS=0\n"
        "f4\nPTCP\nn10.0.0.2:8080->10.0.0.9:5000\nTST=ESTABLISHED\nTQR=0\n"
        "f5\nPTCP\nn10.0.0.2:8080->10.0.0.9:5000\nTST=ESTABLISHED\n"  // the same socket behind a second descriptor
        "f6\nPUDP\nn*:5353\n"                                          // unconnected UDP: dropped
        "f7\nPUDP\nn10.0.0.2:4000->8.8.8.8:53\n"                         // connected UDP: kept, no state
        "p200\ncidle\nf3\nPUDP\nn*:68\n"                                 // nothing kept: no entry
        "p300\ncclient\nf9\nPTCP\nn[::1]:6000->[::1]:8080\nTST=SYN_SENT\n"
        "pjunk\ncghost\nf3\nPTCP\nn1.1.1.1:1->2.2.2.2:2\nTST=ESTABLISHED\n";  // process id 0: nothing recorded
    auto table = sockets_from_lsof(output);
    // Must stop the test on a wrong size, because the lines below index the table.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].pid, 100);
    EXPECT_EQ(table[0].command, "server");
    EXPECT_EQ(table[0].sockets, (std::vector<SocketRecord>{
                                    tcp("*:8080", std::nullopt, "LISTEN"),
                                    tcp("10.0.0.2:8080", "10.0.0.9:5000", "ESTABLISHED"),
                                    {"UDP", "10.0.0.2:4000", "8.8.8.8:53", std::nullopt},
                                }));
    EXPECT_EQ(table[1].pid, 300);
    EXPECT_EQ(table[1].sockets, std::vector<SocketRecord>{tcp("[::1]:6000", "[::1]:8080", "SYN_SENT")});
}

TEST(LsofSockets, WithoutDescriptorLinesOnlyTheLastSocketSurvives) {
    // Why the arguments ask for "f": without it nothing separates a
    // process's sockets and the listening one is lost.
    EXPECT_EQ(lsof_arguments().back(), "pcfPnT");
    // No f line stands between the two sockets, so the fields of the second replace those of the
    // first and *:80 is gone.
    auto table = sockets_from_lsof("p1\ncd\nPTCP\nn*:80\nTST=LISTEN\nPTCP\nn1.2.3.4:80->5.6.7.8:9\nTST=ESTABLISHED\n");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].sockets, std::vector<SocketRecord>{tcp("1.2.3.4:80", "5.6.7.8:9", "ESTABLISHED")});
}

// One tree grows through four answers: nullopt twice, then false, then true. Moving a write
// changes what the checks after it mean.
TEST(DiskEncryption, RootOnDmCryptDirectlyOrBelowLvm) {
    kelvo::testing::ScratchDir dir;
    const std::string root = dir.str();
    EXPECT_EQ(root_on_dm_crypt(root), std::nullopt);  // no mount table

    // Major number 0 marks a file system without a block device behind it, so there is nothing to
    // look up under /sys/dev/block.
    write_file(root + "/proc/self/mountinfo", "1 0 0:31 / / rw - overlay overlay rw\n");
    EXPECT_EQ(root_on_dm_crypt(root), std::nullopt);  // not a block device

    // Two mounts share the mount point /. The later one covers the earlier, so 254:1 has to be the
    // device looked up, not 0:31.
    write_file(root + "/proc/self/mountinfo",
               "1 0 0:31 / / rw - overlay overlay rw\n27 1 254:1 / / rw,relatime - ext4 /dev/mapper/vg-root rw\n");
    // A logical volume alone says nothing of encryption. With no encrypted device below it, the
    // answer is a definite false.
    write_file(root + "/sys/dev/block/254:1/dm/uuid", "LVM-abc\n");
    EXPECT_EQ(root_on_dm_crypt(root), false);
    // The volume keeps its LVM uuid. The answer turns true because dm-0, one level down, has a
    // uuid that starts with CRYPT-.
    write_file(root + "/sys/dev/block/254:1/slaves/dm-0/dm/uuid", "CRYPT-LUKS2-1234-crypt\n");
    EXPECT_EQ(root_on_dm_crypt(root), true);
}

// True needs both halves: a fifth byte of 1 in the variable and a lockdown mode other than none,
// the brackets marking the mode in force. If either half cannot be read the answer is nullopt,
// even when the other half is off. The strings are built with explicit lengths because they hold
// zero bytes, at the first of which a plain literal would end.
TEST(BootIntegrity, SecureBootWithLockdown) {
    // efivarfs: four bytes of attributes, then the value.
    const std::string on("\x06\0\0\0\x01", 5), off("\x06\0\0\0\x00", 5);
    struct Case {
        std::optional<std::string> secureBoot;  // none: no such variable
        std::optional<std::string> lockdown;    // none: no such file
        std::optional<bool> guarded;
    };
    const Case cases[] = {
        {on, "none [integrity] confidentiality\n", true},
        {on, "none integrity [confidentiality]\n", true},
        {off, "[none] integrity confidentiality\n", false},
        {on, "[none] integrity confidentiality\n", false},  // lockdown turned off on the command line
        {off, "none [integrity] confidentiality\n", false},
        {std::nullopt, "[none] integrity confidentiality\n", std::nullopt},  // EFI without the variable
        {on, std::nullopt, std::nullopt},                                     // a kernel without lockdown
        {std::string("\x06\0", 2), "[none]\n", std::nullopt},                 // a truncated variable
    };
    for (const Case& c : cases) {
        // A new tree for each case, so that a file left by the case before cannot answer for one
        // that is meant to be absent.
        kelvo::testing::ScratchDir dir;
        const std::string root = dir.str();
        // Made even when the variable is not written, which keeps "EFI without the variable" apart
        // from a machine without EFI, the subject of the next test.
        fs::create_directories(root + "/sys/firmware/efi/efivars");
        if (c.secureBoot)
            write_file(root + "/sys/firmware/efi/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-00e098032b8c",
                       *c.secureBoot);
        if (c.lockdown) write_file(root + "/sys/kernel/security/lockdown", *c.lockdown);
        EXPECT_EQ(boot_integrity_guarded(root), c.guarded) << c.lockdown.value_or("no lockdown file");
    }
}

// Lockdown is readable and off here, yet the answer is not false: without the EFI folder the
// secure boot half is unknown.
TEST(BootIntegrity, NoEfiIsUnknown) {
    kelvo::testing::ScratchDir dir;
    write_file(dir.str() + "/sys/kernel/security/lockdown", "[none] integrity confidentiality\n");
    EXPECT_EQ(boot_integrity_guarded(dir.str()), std::nullopt);
}

// One enforcing system is enough, so AppArmor off with SELinux at 1 is true. A file that says off
// gives false, while neither file gives nullopt.
TEST(AccessControl, AppArmorOrSelinuxEnforcing) {
    struct Case {
        std::optional<std::string> apparmor;  // none: module not loaded
        std::optional<std::string> selinux;   // none: SELinux not enabled
        std::optional<bool> on;
    };
    // The AppArmor values end in a newline and the SELinux ones do not, so the reader has to cope
    // with both.
    const Case cases[] = {
        {"Y\n", std::nullopt, true},
        {"N\n", std::nullopt, false},
        {std::nullopt, "1", true},
        {std::nullopt, "0", false},  // permissive
        {"N\n", "1", true},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        kelvo::testing::ScratchDir dir;
        const std::string root = dir.str();
        if (c.apparmor) write_file(root + "/sys/module/apparmor/parameters/enabled", *c.apparmor);
        if (c.selinux) write_file(root + "/sys/fs/selinux/enforce", *c.selinux);
        EXPECT_EQ(mandatory_access_control_on(root), c.on)
            << c.apparmor.value_or("-") << " " << c.selinux.value_or("-");
    }
}

TEST(HostFirewall, UfwStateElseAbsent) {
    kelvo::testing::ScratchDir dir;
    const std::string root = dir.str();
    // Fails the test if it is ever called: in these three states the answer must come from the
    // files alone.
    ProgramRunner never = [](const std::string&, const std::vector<std::string>&, double) -> std::optional<ToolAnswer> {
        ADD_FAILURE() << "no program should run";
        return std::nullopt;
    };
    EXPECT_EQ(host_firewall_enabled(root, never), std::nullopt);
    write_file(root + "/usr/sbin/ufw", "");
    // The file is empty but executable, as an installed program would be. It is never run.
    fs::permissions(root + "/usr/sbin/ufw", fs::perms::owner_all);
    // The comment line ahead of the setting must be passed over.
    write_file(root + "/etc/ufw/ufw.conf", "# comment\nENABLED=no\n");
    EXPECT_EQ(host_firewall_enabled(root, never), false);
    write_file(root + "/etc/ufw/ufw.conf", "ENABLED=yes\n");
    EXPECT_EQ(host_firewall_enabled(root, never), true);
}

// True needs two things together: an APT setting that turns the upgrade on and the program that
// carries it out. The steps add them one at a time, then take the setting away again.
TEST(SecurityUpdates, UnattendedUpgradesEnabledByApt) {
    kelvo::testing::ScratchDir dir;
    const std::string root = dir.str();
    const std::string apt = root + "/etc/apt/apt.conf.d";
    EXPECT_EQ(security_updates_automatic(root), std::nullopt);  // no configuration to read
    // The folder exists but nothing enables the periodic run.
    write_file(apt + "/10periodic", "APT::Periodic::Update-Package-Lists \"1\";\n");
    EXPECT_EQ(security_updates_automatic(root), false);
    // The setting is now on, but there is no program to act on it.
    write_file(apt + "/20auto-upgrades", "APT::Periodic::Unattended-Upgrade \"1\";\n");
    EXPECT_EQ(security_updates_automatic(root), false);  // not installed
    write_file(root + "/usr/bin/unattended-upgrade", "#!/bin/sh\n");
    fs::permissions(root + "/usr/bin/unattended-upgrade", fs::perms::owner_all);
    EXPECT_EQ(security_updates_automatic(root), true);
    // Files count in name order, so 99off comes after 20auto-upgrades and its "0" replaces the
    // "1".
    write_file(apt + "/99off", "APT::Periodic::Unattended-Upgrade \"0\";\n");  // the last setting wins
    EXPECT_EQ(security_updates_automatic(root), false);
}

// Each display manager has a pair of cases, one that names a user and one that must not. GDM keeps
// a separate switch, so AutomaticLogin=ann counts for nothing while the switch is false. A
// commented-out LightDM user and an empty SDDM user both mean nobody.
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
        // A tree of its own for each case leaves one display manager's file to be found.
        kelvo::testing::ScratchDir dir;
        write_file(dir.str() + c.file, c.text);
        EXPECT_EQ(autologin_user(dir.str()), c.user) << c.file << ": " << c.text;
    }
}

TEST(StartupEntries, CommandWords) {
    // Quotes and the backslash join words and are then removed: seven pieces between spaces become
    // four words. The raw literal lets the backslash reach the parser unchanged.
    EXPECT_EQ(command_words(R"(/usr/bin/tool "a b" 'c d' e\ f)"),
              (std::vector<std::string>{"/usr/bin/tool", "a b", "c d", "e f"}));
    // Blanks alone give no words, not one empty word.
    EXPECT_EQ(command_words("  "), std::vector<std::string>{});
}

TEST(StartupEntries, UnitsAndAutostartEntries) {
    kelvo::testing::ScratchDir dir;
    const std::string config = dir.str() + "/config";
    // In a unit an empty ExecStart= clears the commands before it, so /bin/first must not appear.
    // The @ is a systemd prefix and not part of the path.
    write_file(config + "/systemd/user/a.service",
               "[Service]\nExecStart=/bin/first\nExecStart=\nExecStart=@/opt/run \"x y\"\nRestart=no\n");
    write_file(config + "/systemd/user/empty.service", "# nothing\n");
    // %F stands for files to open and vanishes when there are none, while %% is an escaped percent
    // sign, so %%x becomes %x.
    write_file(config + "/autostart/app.desktop", "[Desktop Entry]\nName=App\nExec=/opt/app --open %F %%x\n");
    auto entries = user_startup_entries(config);
    // The entries are expected in this order: a.service, empty.service, app.desktop.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].command, (std::vector<std::string>{"/opt/run", "x y"}));
    EXPECT_FALSE(entries[0].keepAlive);
    EXPECT_FALSE(entries[0].runsAtLoad);  // not enabled
    // A unit without a command is still listed, with a mark, rather than left out.
    EXPECT_TRUE(entries[1].empty);
    EXPECT_EQ(entries[2].name, "App");
    EXPECT_EQ(entries[2].command, (std::vector<std::string>{"/opt/app", "--open", "%x"}));
    // Being in the autostart folder is enough for a desktop entry, whereas a.service would have to
    // be enabled.
    EXPECT_TRUE(entries[2].runsAtLoad);
}

// Tells two kinds of large file apart. The first has about 4 MiB in two huge lines and is still
// read to its end; the second has 3 MiB of short lines and is cut.
TEST(StartupEntries, AFileOfAnySizeIsReadAsItsLoaderReadsIt) {
    kelvo::testing::ScratchDir dir;
    const std::string config = dir.str() + "/config";
    const std::string comment = "# " + std::string(2 * 1024 * 1024, 'x') + "\n";
    const std::string overlong = "Name=" + std::string(2 * 1024 * 1024, 'n') + "\n";
    write_file(config + "/autostart/a.desktop", "[Desktop Entry]\n" + comment + overlong + "Exec=/opt/after-padding\n");
    // The command stands before the filler, so it is found although the reading stops early. Each
    // filler line is 110 bytes, far too short to be passed over as overlong.
    std::string keys = "[Desktop Entry]\nExec=/opt/first\n";
    while (keys.size() < 3 * 1024 * 1024) keys += "X-Filler=" + std::string(100, 'y') + "\n";
    write_file(config + "/autostart/b.desktop", keys + "Exec=/opt/beyond\n");
    auto entries = user_startup_entries(config);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].command, std::vector<std::string>{"/opt/after-padding"});
    EXPECT_EQ(entries[0].name, std::nullopt);  // a line past the limit is passed over
    EXPECT_FALSE(entries[0].cut);
    EXPECT_EQ(entries[1].command, std::vector<std::string>{"/opt/first"});
    // The mark tells a caller that more text followed. /opt/beyond lies past the cut and must not
    // show up.
    EXPECT_TRUE(entries[1].cut);
    EXPECT_FALSE(entries[1].empty);
}

TEST(ProcessFacts, ReplacedProgramKeepsItsPath) {
    kelvo::testing::ScratchDir dir;
    const std::string program = dir.str() + "/napper";
    // Works on a copy, because the test deletes the program while it runs.
    fs::copy_file("/bin/sleep", program);
    // posix_spawn wants pointers to non-const characters and a null at the end of the list. Thirty
    // seconds keeps the child alive through the checks.
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so 0 means the child was started.
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, nullptr), 0);
    fs::remove(program);  // the kernel now reports ".../napper (deleted)"
    // The suffix added by the kernel has to be removed for the two paths to match.
    EXPECT_EQ(process_executable(pid), program);
    EXPECT_EQ(process_real_uid(pid), ::getuid());
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The wait above matters: a killed child that is not waited for stays in the process table as
    // a zombie. Once it is reaped, there is no executable to report.
    EXPECT_EQ(process_executable(pid), std::nullopt);
}

}  // namespace
}  // namespace kelvo::platform
