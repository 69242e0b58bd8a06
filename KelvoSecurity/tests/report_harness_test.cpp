// The built kelvo-security-report run as a person trying it would: a scratch
// home with a user unit, stub programs, given facts and a tiny package database.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "KelvoSecurity/shell.h"
#include "test-support/loopback_pair.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using kelvo::testing::write_file;

// The result of one run. The status stays -1 until the program has ended, and `out` is a discarded
// JSON value when standard output was not JSON.
struct Ran {
    int status = -1;
    json out;
    std::string err;
};

// Everything a run reads or writes by way of home, tools, facts and root lies under one scratch
// directory, so each test starts from nothing and builds just the files it needs.
class ReportHarness : public ::testing::Test {
protected:
    kelvo::testing::ScratchDir dir;
    std::string home = dir.str() + "/home";
    std::string config = dir.str() + "/home/.config";
    std::string tools = dir.str() + "/tools";

    // The script is found by its file name in the folder passed with --tools, so it stands in for
    // the real program of that name. It needs the execute permission to be started.
    void stub(const std::string& name, const std::string& script) {
        write_file(tools + "/" + name, "#!/bin/sh\n" + script + "\n");
        fs::permissions(tools + "/" + name, fs::perms::owner_all);
    }
    Ran run(std::vector<std::string> args) {
        // The shell takes "sh" as $0 and the next four values as $1 to $4. After `shift 4` only
        // the harness's own arguments are left in "$@". Passing paths as arguments, not pasting
        // them into the script, keeps spaces and quotes in them harmless.
        std::string errFile = dir.str() + "/stderr.txt";
        // The harness with this home, standard error kept apart in a file.
        std::vector<std::string> shellArgs = {
            "-c",
            "h=$1 c=$2 p=$3 e=$4; shift 4; HOME=\"$h\" XDG_CONFIG_HOME=\"$c\" XDG_DATA_HOME=\"$h/.local/share\" \"$p\" \"$@\" "
            "2>\"$e\"",
            "sh", home, config, KELVO_SECURITY_REPORT_PATH, errFile};
        // These must come after the four fixed values, or the shift would swallow some of them.
        shellArgs.insert(shellArgs.end(), args.begin(), args.end());
        ToolOutput out = Shell::run("/bin/sh", shellArgs, 60);
        Ran ran;
        ran.status = out.status;
        // Exceptions are turned off: a refused run prints no JSON, and its status and error text
        // must still reach the test.
        ran.out = json::parse(out.output, nullptr, false);
        std::ifstream err(errFile);
        ran.err.assign(std::istreambuf_iterator<char>(err), {});
        return ran;
    }
    // Returns a pointer into `findings`, so the Ran it came from must outlive it. Null means that
    // no finding has this id, which lets tests check for absence directly.
    static const json* byId(const json& findings, const std::string& id) {
        for (const json& f : findings)
            if (f["id"] == id) return &f;
        return nullptr;
    }
};

TEST_F(ReportHarness, ScratchHomeUserUnitAndStubTools) {
    fs::create_directories(dir.str() + "/bin");
    // A copy of a real program that no package record mentions: it exists and runs, but counts as
    // unsigned.
    fs::copy_file("/bin/true", dir.str() + "/bin/mytool");
    write_file(config + "/systemd/user/mytool.service", "[Service]\nExecStart=" + dir.str() + "/bin/mytool\n");
    write_file(dir.str() + "/facts.json", R"({"diskEncryption": "on", "configurationProfiles": []})");
    // A failing crontab must lead to no finding, not to an error that ends the report.
    stub("crontab", "echo 'no crontab for you' >&2; exit 1");
    // Only the `permissions` subcommand is answered, with one tab-separated row; any other makes
    // the test in brackets fail and the script exit with an error.
    stub("flatpak", "[ \"$1\" = permissions ] && printf 'devices\\tcamera\\torg.gnome.Snapshot\\tyes\\t0x00\\n'");
    // Without this folder the camera grant would belong to an app that is gone and would be worded
    // differently.
    fs::create_directories(dir.str() + "/root/var/lib/flatpak/app/org.gnome.Snapshot");

    Ran ran = run({"--root", dir.str() + "/root", "--tools", tools, "--dpkg-admindir", dir.str() + "/dpkg", "--facts",
                   dir.str() + "/facts.json"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    // Standard error carries one line for each check, in the order they run. Comparing the whole
    // text also proves that no warning slipped in.
    EXPECT_EQ(ran.err, "settings\nloginItems\napps\nextensions\nprivacy\nprofiles\n");
    const json& findings = ran.out["findings"];
    ASSERT_TRUE(findings.is_array());

    // A login item's id is "login." followed by the full path of the file that starts it.
    const json* unit = byId(findings, "login." + config + "/systemd/user/mytool.service");
    ASSERT_TRUE(unit) << ran.out.dump(2);
    EXPECT_EQ((*unit)["title"], "mytool runs an unsigned program");
    EXPECT_EQ((*unit)["severity"], "attention");
    EXPECT_EQ((*unit)["area"], "loginItems");
    EXPECT_EQ((*unit)["actions"],
              json::parse(R"([{"reveal": ")" + config + R"(/systemd/user/mytool.service"},
                  {"openSettings": "login items"},
                  {"trash": ")" + config + R"(/systemd/user/mytool.service"}])"));

    const json* filevault = byId(findings, "settings.filevault");
    ASSERT_TRUE(filevault);
    EXPECT_EQ((*filevault)["severity"], "ok");
    EXPECT_TRUE((*filevault)["path"].is_null());
    // The facts gave an empty list of profiles, which is an answer, so it is reported.
    EXPECT_TRUE(byId(findings, "profiles.none"));
    EXPECT_FALSE(byId(findings, "settings.sip"));  // unknown here: silent
    EXPECT_FALSE(byId(findings, "login.cron"));
    const json* camera = byId(findings, "privacy.camera.org.gnome.Snapshot");
    ASSERT_TRUE(camera);
    EXPECT_EQ((*camera)["title"], "org.gnome.Snapshot: Camera");
    EXPECT_EQ((*camera)["path"], dir.str() + "/root/var/lib/flatpak/app/org.gnome.Snapshot");
    // The "skipped" key may be missing altogether; what matters is that privacy is not listed
    // there.
    EXPECT_FALSE(ran.out.contains("skipped") && ran.out["skipped"].contains("privacy")) << ran.out.dump(2);
}

// Entries planted to blind the report: names and lines that are not UTF-8,
// a FIFO (opening it would wait for a writer for good), a link to an endless
// device and an entry of 200 MB. The report still comes, with everything else.
TEST_F(ReportHarness, PlantedAutostartEntriesHideNothingElse) {
    // An ordinary entry beside the planted ones. If one of them stopped the check, this finding
    // would be lost.
    write_file(config + "/systemd/user/mytool.service", "[Service]\nExecStart=/opt/mytool\n");
    const std::string autostart = config + "/autostart";
    // The bytes fe and ff never occur in valid UTF-8; one sits in the name and one in the command.
    write_file(autostart + "/bad.desktop", "[Desktop Entry]\nName=Bad\xfeName\nExec=/opt/ev\xffil\n");
    // The literal is split because a hex escape takes every hex digit that follows, so the "a" of
    // "ame" would become part of it.
    write_file(autostart + "/n\xff" "ame.desktop", "[Desktop Entry]\nExec=/opt/unnamed\n");
    write_file(dir.str() + "/shared/app.desktop", "[Desktop Entry]\nName=Linked\nExec=/opt/linked\n");
    fs::create_symlink(dir.str() + "/shared/app.desktop", autostart + "/linked.desktop");  // as the session reads it
    ASSERT_EQ(::mkfifo((autostart + "/x.desktop").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", autostart + "/zero.desktop");
    write_file(autostart + "/huge.desktop", "");
    fs::resize_file(autostart + "/huge.desktop", 200'000'000);  // one line, sparse on disk
    // The system-wide autostart folder gets the same treatment: one good entry and one FIFO.
    write_file(dir.str() + "/root/etc/xdg/autostart/everyone.desktop", "[Desktop Entry]\nName=Everyone\nExec=/opt/all\n");
    ASSERT_EQ(::mkfifo((dir.str() + "/root/etc/xdg/autostart/y.desktop").c_str(), 0600), 0);
    // "/" on dm-crypt under the root.
    write_file(dir.str() + "/root/proc/self/mountinfo", "27 1 254:1 / / rw - ext4 /dev/mapper/root rw\n");
    // The mount line names device 254:1, and this path is looked up by that number. The CRYPT-
    // prefix of the uuid is what shows the device to be encrypted.
    write_file(dir.str() + "/root/sys/dev/block/254:1/dm/uuid", "CRYPT-LUKS2-1-root\n");

    // No facts file is given, so the disk encryption answer has to come from the files under the
    // root.
    Ran ran = run({"--root", dir.str() + "/root", "--tools", tools, "--dpkg-admindir", dir.str() + "/dpkg"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const json& findings = ran.out["findings"];
    ASSERT_TRUE(findings.is_array()) << ran.err;
    // A missing finding gives "(none)", so a failed comparison shows that it was absent and does
    // not crash on a null pointer.
    auto title = [&](const std::string& id) {
        const json* f = byId(findings, id);
        return f ? (*f)["title"].get<std::string>() : "(none)";
    };
    EXPECT_EQ(title("settings.filevault"), "Disk encryption is on");
    EXPECT_EQ(title("login." + config + "/systemd/user/mytool.service"), "mytool points to a missing program");
    // Each invalid byte is replaced by U+FFFD, in names and ids alike, since JSON output has to be
    // valid UTF-8.
    EXPECT_EQ(title("login." + autostart + "/bad.desktop"), "Bad\uFFFDName points to a missing program");
    // This entry has no Name line, so the file name without its extension is used, with its bad
    // byte replaced too.
    EXPECT_EQ(title("login." + autostart + "/n\uFFFDame.desktop"), "n\uFFFDame points to a missing program");
    EXPECT_EQ(title("login." + autostart + "/linked.desktop"), "Linked points to a missing program");
    EXPECT_EQ(title("login." + dir.str() + "/root/etc/xdg/autostart/everyone.desktop"),
              "Everyone points to a missing program");
    const json* bad = byId(findings, "login." + autostart + "/bad.desktop");
    ASSERT_TRUE(bad);
    EXPECT_NE(std::ranges::find((*bad)["facts"], "/opt/ev\uFFFDil"), (*bad)["facts"].end()) << bad->dump(2);
    // What is not a regular file is passed over; a huge entry is still reported.
    for (const char* skipped : {"x", "zero"})
        EXPECT_FALSE(byId(findings, "login." + autostart + "/" + skipped + ".desktop")) << skipped;
    const json* huge = byId(findings, "login." + autostart + "/huge.desktop");
    ASSERT_TRUE(huge);
    // The text is searched for in the whole list, so its position among the facts does not matter.
    EXPECT_NE((*huge)["facts"].dump().find("Only the start of this file was read"), std::string::npos) << huge->dump(2);
    EXPECT_FALSE(byId(findings, "login." + dir.str() + "/root/etc/xdg/autostart/y.desktop"));
}

// Extension folders named with bytes that are not UTF-8, and manifests beyond
// what a browser writes: too deeply nested, or too large.
TEST_F(ReportHarness, PlantedExtensionsHideNothingElse) {
    // Chrome keeps each extension under its id, then a version folder, then the manifest, which is
    // the layout the helper below fills in.
    const std::string extensions = config + "/google-chrome/Default/Extensions/";
    auto manifest = [&](const std::string& id, const std::string& text) {
        write_file(extensions + id + "/1.0/manifest.json", text);
    };
    auto nestedManifest = [](const std::string& name, int depth) {  // the object is the first level
        // The object is one level and the arrays add depth - 1, so a depth of 512 means 511 nested
        // arrays inside the object.
        return R"({"name": ")" + name + R"(", "x": )" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    manifest("plain", R"({"name": "Plain", "version": "1", "permissions": ["tabs"]})");
    // The byte c3 announces a two-byte character, but "(" cannot continue it. Only c3 is replaced,
    // and the bracket survives in the expected id.
    manifest("odd\xc3(", R"({"name": "Odd", "version": "2"})");
    // The pair pins the limit exactly: 512 levels are still read, and 513 are not.
    manifest("deepest", nestedManifest("Deepest", 512));
    manifest("too-deep", nestedManifest("Too deep", 513));
    // The description alone is 5 << 20, or 5,242,880, bytes. The manifest is valid JSON, so only
    // its size can be the reason to pass it over.
    manifest("large", R"({"name": "Large", "description": ")" + std::string(5 << 20, 'x') + R"("})");

    Ran ran = run({"--root", dir.str() + "/root", "--tools", tools, "--dpkg-admindir", dir.str() + "/dpkg"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const json& findings = ran.out["findings"];
    ASSERT_TRUE(findings.is_array()) << ran.err;
    const json* plain = byId(findings, "ext.Chrome.plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ((*plain)["title"], "Plain in Chrome");
    const json* odd = byId(findings, "ext.Chrome.odd\uFFFD(");
    ASSERT_TRUE(odd) << ran.out.dump(2);
    EXPECT_EQ((*odd)["title"], "Odd in Chrome");
    EXPECT_EQ((*odd)["facts"], json::array({"Version 2", "odd\uFFFD("}));
    // The path is shown with the replacement character as well, so it is text for display and not
    // the exact name on disk.
    EXPECT_EQ((*odd)["path"], extensions + "odd\uFFFD(/1.0");
    EXPECT_TRUE(byId(findings, "ext.Chrome.deepest"));
    // The two manifests beyond the limits give no finding, yet the run succeeded and the others
    // were listed.
    EXPECT_FALSE(byId(findings, "ext.Chrome.too-deep"));
    EXPECT_FALSE(byId(findings, "ext.Chrome.large"));
}

TEST_F(ReportHarness, NetworkSnapshotFromStubs) {
    const std::string proc = dir.str() + "/root/proc";
    // The kernel's table is in hexadecimal: port 1B58 is 7000, the state 0A means listening, and
    // 42 is the socket's inode.
    write_file(proc + "/net/tcp", "   0: 00000000:1B58 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 42 1\n");
    write_file(proc + "/1/comm", "init\n");
    fs::create_directories(proc + "/1/fd");
    // The link's target need not exist. Its text alone ties inode 42, and so the listener, to
    // process 1.
    fs::create_symlink("socket:[42]", proc + "/1/fd/3");
    // A real loopback connection held by this test; the harness asks the
    // kernel for its bytes.
    const kelvo::testing::LoopbackPair connection(20, 10);
    // Stops here if setting up the connection recorded a failure, since the byte counts below
    // would then mean nothing.
    ASSERT_FALSE(HasFailure());
    // Process 1 is made the owner of the near end, so the kernel's counts for that socket land in
    // its entry.
    fs::create_symlink("socket:[" + std::to_string(connection.near_inode()) + "]", proc + "/1/fd/4");
    Ran ran = run({"--network", "--root", dir.str() + "/root", "--tools", tools});
    ASSERT_EQ(ran.status, 0) << ran.err;
    // With --network the output is the list of entries itself, not an object with findings. Both
    // sockets belong to process 1, so there is one entry.
    ASSERT_EQ(ran.out.size(), 1u) << ran.out.dump(2);
    const json& entry = ran.out[0];
    EXPECT_EQ(entry["pids"], json::array({1}));
    EXPECT_EQ(entry["connections"][0],
              json::parse(R"({"proto": "TCP", "local": "*:7000", "remote": null, "state": "LISTEN"})"));
    // Seen from the near end: the pair was made with 20 and 10, so 20 bytes went out and 10 came
    // in.
    EXPECT_EQ(entry["bytesIn"], 10);
    EXPECT_EQ(entry["bytesOut"], 20);
}

TEST_F(ReportHarness, SystemProtectionsFromALinuxRoot) {
    const std::string root = dir.str() + "/root";
    const std::string secureBoot = root + "/sys/firmware/efi/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-00e098032b8c";
    const std::string lockdown = root + "/sys/kernel/security/lockdown";
    const std::string apparmor = root + "/sys/module/apparmor/parameters/enabled";
    const std::string selinux = root + "/sys/fs/selinux/enforce";
    // Each case lists the only files the root will hold and the titles expected for the two rows.
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        std::optional<std::string> integrity;      // the row's title; none: no row
        std::optional<std::string> accessControl;  // the same
    };
    // An EFI variable file starts with four attribute bytes, and the fifth is the value: 1 for on,
    // 0 for off. The length 5 is given because the text contains zero bytes, which would otherwise
    // end it. In the lockdown file the word in brackets is the active mode. In the third case that
    // mode is "none", but without the EFI variable no row is expected.
    const Case cases[] = {
        {{{secureBoot, std::string("\x06\0\0\0\x01", 5)},
          {lockdown, "none [integrity] confidentiality\n"},
          {apparmor, "Y\n"}},
         "Secure Boot and kernel lockdown are on",
         "Mandatory access control is on"},
        {{{secureBoot, std::string("\x06\0\0\0\x00", 5)},
          {lockdown, "[none] integrity confidentiality\n"},
          {apparmor, "N\n"}},
         "Secure Boot or kernel lockdown is off",
         "Mandatory access control is off"},
        {{{lockdown, "[none] integrity confidentiality\n"}, {selinux, "1"}},  // no EFI
         std::nullopt,
         "Mandatory access control is on"},
        {{}, std::nullopt, std::nullopt},
    };
    // Absence is returned as std::nullopt, so a row that must not appear is compared in the same
    // way as a title.
    auto title = [](const json& findings, const std::string& id) -> std::optional<std::string> {
        const json* f = byId(findings, id);
        if (!f) return std::nullopt;
        return (*f)["title"].get<std::string>();
    };
    for (const Case& c : cases) {
        // The root is wiped for each case, or files of the case before would still answer. It is
        // created again because the last case writes nothing into it.
        fs::remove_all(root);
        fs::create_directories(root);
        for (const auto& [path, text] : c.files) write_file(path, text);
        Ran ran = run({"--root", root, "--tools", tools});
        ASSERT_EQ(ran.status, 0) << ran.err;
        // The ids are the same on each system; only the titles speak of Secure Boot or access
        // control.
        EXPECT_EQ(title(ran.out["findings"], "settings.sip"), c.integrity) << ran.out.dump(2);
        EXPECT_EQ(title(ran.out["findings"], "settings.gatekeeper"), c.accessControl) << ran.out.dump(2);
    }
}

TEST_F(ReportHarness, FindingsInThisSystemsWords) {
    // The two names differ so that the expected text shows which is used: NAME, not PRETTY_NAME.
    write_file(dir.str() + "/root/etc/os-release", "PRETTY_NAME=\"Fixture 1\"\nNAME=\"Fixture Linux\"\n");
    // Most protections are reported as off, so that many settings findings appear and their texts
    // can be searched for foreign words below.
    write_file(dir.str() + "/facts.json", R"({"diskEncryption": "off", "systemIntegrity": "off",
        "appAssessment": "off", "securityUpdates": "off", "autologinUser": "guest"})");
    // A login item whose program a package recorded, unchanged since.
    const std::string program = dir.str() + "/bin/packaged";
    fs::create_directories(dir.str() + "/bin");
    fs::copy_file("/bin/true", program);
    write_file(config + "/systemd/user/packaged.service", "[Service]\nExecStart=" + program + "\n");
    ToolOutput sum = Shell::run("/usr/bin/md5sum", {program}, 30);
    // A record is the digest, two spaces and the path without its leading slash. The first 32
    // characters of md5sum's output are the digest in hexadecimal.
    write_file(dir.str() + "/dpkg/info/fixture.md5sums", sum.output.substr(0, 32) + "  " + program.substr(1) + "\n");

    Ran ran = run({"--root", dir.str() + "/root", "--tools", tools, "--dpkg-admindir", dir.str() + "/dpkg", "--facts",
                   dir.str() + "/facts.json"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const json* packaged = byId(ran.out["findings"], "login." + config + "/systemd/user/packaged.service");
    ASSERT_TRUE(packaged) << ran.out.dump(2);
    EXPECT_EQ((*packaged)["detail"], "Starts automatically. Comes from a Fixture Linux package.");
    // The package verdict is expected as the last of the facts.
    EXPECT_EQ((*packaged)["facts"].back(), "Matches the distribution's package");
    const json* disk = byId(ran.out["findings"], "settings.filevault");
    ASSERT_TRUE(disk);
    EXPECT_EQ((*disk)["title"], "Disk encryption is off");
    EXPECT_EQ((*disk)["actions"], json::parse(R"([{"openSettings": "disk encryption"}])"));
    const json* login = byId(ran.out["findings"], "settings.autologin");
    ASSERT_TRUE(login);
    EXPECT_EQ((*login)["actions"], json::parse(R"([{"openSettings": "users"}])"));
    // Whole findings are joined, not just titles, so that a foreign word in a detail, a fact or an
    // action is caught too.
    std::string settingsTexts;
    for (const json& f : ran.out["findings"])
        if (f["area"] == "settings") settingsTexts += f.dump() + "\n";
    // The search is case-sensitive and matches parts of words, so "Mac" also covers longer words
    // that begin with it.
    for (const char* foreign : {"x-apple", "macOS", "Mac", "FileVault", "XProtect", "Gatekeeper", "Apple"})
        EXPECT_EQ(settingsTexts.find(foreign), std::string::npos) << foreign << " in\n" << settingsTexts;
}

TEST_F(ReportHarness, UnknownOptionIsRefused) {
    Ran ran = run({"--frobnicate"});
    // Status 2 means that the program refused its arguments or its facts file; the tests below
    // expect the same value.
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find("unknown option --frobnicate"), std::string::npos);
}

TEST_F(ReportHarness, GivenFactsAnswerInPlaceOfTheSystem) {
    // The tools folder is never created in this test, so the crontab entry can only come from the
    // facts.
    write_file(dir.str() + "/facts.json", R"({"firewall": "off", "systemIntegrity": "on", "autologinUser": "guest",
        "crontab": "0 * * * * /bin/true\n", "configurationProfiles": ["com.corp.vpn"],
        "systemExtensions": [{"teamID": "T1", "bundleID": "com.vendor.filter", "version": "1", "name": "Filter"}]})");
    Ran ran = run({"--root", dir.str() + "/root", "--tools", tools, "--facts", dir.str() + "/facts.json"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    std::vector<std::string> ids;
    // These two findings depend on what listens on the machine running the test, so they are left
    // out of the comparison.
    for (const json& f : ran.out["findings"])  // the port probes ask this machine
        if (f["id"] != "settings.remotelogin" && f["id"] != "settings.screensharing") ids.push_back(f["id"]);
    // The order is part of what is checked: settings first, then login items, then profiles. The
    // extension's id ends with its version, "1", in brackets.
    EXPECT_EQ(ids, (std::vector<std::string>{"settings.firewall", "settings.sip", "settings.autologin", "login.cron",
                                             "login.sysext.com.vendor.filter (1)", "profiles.com.corp.vpn"}));

    // A fact of the wrong type names its key.
    const std::pair<const char*, const char*> refusals[] = {
        {R"({"firewall": "maybe"})", "firewall must be"},
        {R"({"frobnicate": 1})", "unknown fact frobnicate"},
        {R"({"crontab": 3})", "crontab must be a string or null"},
        {R"({"autologinUser": {"name": "guest"}})", "autologinUser must be a string or null"},
        {R"({"configurationProfiles": ["a", 1]})", "configurationProfiles must be a list of strings or null"},
        {R"({"systemExtensions": "x"})", "systemExtensions must be"},
        {R"({"systemExtensions": [3]})", "systemExtensions must be"},
        {R"({"systemExtensions": [{"teamID": 7}]})", "systemExtensions must be"},
        {"[]", "is not a JSON object"},
    };
    // Each text breaks one rule, and its partner is the part of the message that must name the
    // problem.
    for (const auto& [bad, said] : refusals) {
        write_file(dir.str() + "/facts.json", bad);
        Ran refused = run({"--facts", dir.str() + "/facts.json"});
        EXPECT_EQ(refused.status, 2) << bad;
        // The message has to name the program and the facts file, so that a person knows which
        // file to correct.
        EXPECT_NE(refused.err.find("kelvo-security-report: " + dir.str() + "/facts.json"), std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find(said), std::string::npos) << refused.err;
    }
}

TEST_F(ReportHarness, AFactsFileThatCannotBeReadIsRefusedLikeAMissingOne) {
    fs::create_directories(dir.str() + "/folder");
    // The three fail at different moments. The first does not exist, the folder can be opened but
    // not read as a file, and /proc/self/mem opens but fails when read from its start.
    for (const std::string& unreadable : {dir.str() + "/missing.json", dir.str() + "/folder", std::string("/proc/self/mem")}) {
        Ran refused = run({"--facts", unreadable});
        EXPECT_EQ(refused.status, 2) << unreadable;
        // The whole text is compared, so a failure while reading gets the very same message as a
        // missing file, with nothing added.
        EXPECT_EQ(refused.err, "kelvo-security-report: cannot read " + unreadable + "\n");
    }
}

}  // namespace
}  // namespace kelvo::security
