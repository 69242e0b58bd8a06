/*
 * Drives the login items check at three depths: parsing one property list, judging one LaunchItem,
 * and a whole run over a fixture home and root. The fixture writes small scripts as programs, and
 * since no signing answer is scripted for them they count as unsigned, which is why most titles
 * say so. Tests change the shared facts, the signing script or the environment's callbacks before
 * calling the check. Several expectations index into a finding's facts, so the order of those
 * lines is part of what is tested.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "KelvoSecurity/login_items_check.h"
#include "KelvoSecurity/settings_pane.h"
#include "fake_environment.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using kelvo::testing::write_file;

const FindingAction kLoginSettings = FindingAction::openSettings(std::string(SettingsPane::loginItems));

// Builds the ProgramArguments fragment that goes inside plistXml. The texts aren't escaped, so
// arguments with & or < would break the XML.
std::string arguments(std::initializer_list<std::string> args) {
    std::string body = "<key>ProgramArguments</key><array>";
    for (const std::string& a : args) body += "<string>" + a + "</string>";
    return body + "</array>";
}

// The environment is initialized from dir, facts and signing, so it must be declared after them.
// It shares the two pointers, and a test can therefore script answers after the environment
// exists.
class LoginItemsTest : public ::testing::Test {
protected:
    kelvo::testing::ScratchDir dir;
    std::shared_ptr<FakeFacts> facts = std::make_shared<FakeFacts>();
    std::shared_ptr<FakeSigningBackend> signing = std::make_shared<FakeSigningBackend>();
    SecurityEnvironment env = fakeEnvironment(dir.str(), facts, signing);

    // Returns the path of an executable script, and writes the same file again when the name
    // repeats. That lets an expectation call program("sync") just to get the path.
    std::string program(const std::string& name) {
        std::string path = dir.str() + "/bin/" + name;
        write_file(path, "#!/bin/sh\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    // The property list path is only named, not written: finding() is given the item as already
    // parsed.
    LaunchItem item(std::string scope, std::optional<std::string> prog) {
        LaunchItem i;
        i.plist = env.home + "/Library/LaunchAgents/job.plist";
        i.label = "job";
        i.scope = std::move(scope);
        i.program = std::move(prog);
        return i;
    }
};

TEST_F(LoginItemsTest, ParseReadsLabelProgramAndFlags) {
    const std::string agents = env.home + "/Library/LaunchAgents";
    // Three rules in one file: without a Label the file name minus its extension is used, "open
    // -a" yields the app it opens rather than /usr/bin/open, and a KeepAlive dictionary counts as
    // true even when empty.
    write_file(agents + "/com.a.nolabel.plist",
               plistXml(arguments({"/usr/bin/open", "-a", "/Applications/Foo.app"}) + "<key>KeepAlive</key><dict/>"));
    write_file(agents + "/shell.plist", plistXml("<key>Label</key><string>shell</string>" +
                                                 arguments({"/bin/sh", "-c", "echo hi"}) +
                                                 "<key>RunAtLoad</key><true/>"));
    // Program wins over ProgramArguments, and its space doesn't split it, as it is one path and
    // not a command line.
    write_file(agents + "/direct.plist", plistXml("<key>Program</key><string>/opt/a b/tool</string>" +
                                                  arguments({"/ignored"}) + "<key>KeepAlive</key><false/>"));

    auto nolabel = LoginItemsCheck::parse(agents + "/com.a.nolabel.plist", "You");
    ASSERT_TRUE(nolabel);
    EXPECT_EQ(nolabel->label, "com.a.nolabel");
    EXPECT_EQ(nolabel->program, "/Applications/Foo.app");
    EXPECT_TRUE(nolabel->keepAlive);
    EXPECT_FALSE(nolabel->runsAtLoad);

    auto shell = LoginItemsCheck::parse(agents + "/shell.plist", "You");
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->program, "/bin/sh");
    EXPECT_TRUE(shell->runsAtLoad);

    auto direct = LoginItemsCheck::parse(agents + "/direct.plist", "System");
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->program, "/opt/a b/tool");
    EXPECT_FALSE(direct->keepAlive);

    // A list whose top level isn't a dictionary gives no item, and neither does a file that
    // doesn't exist.
    write_file(agents + "/array.plist", "<plist version=\"1.0\"><array/></plist>");
    EXPECT_FALSE(LoginItemsCheck::parse(agents + "/array.plist", "You"));
    EXPECT_FALSE(LoginItemsCheck::parse(agents + "/none.plist", "You"));
}

TEST_F(LoginItemsTest, FindingBySignatureAndScope) {
    std::string unsignedTool = program("tool");
    auto own = LoginItemsCheck::finding(item("You", unsignedTool), env);
    EXPECT_EQ(own.id, "login." + env.home + "/Library/LaunchAgents/job.plist");
    EXPECT_EQ(own.severity, Severity::attention);
    EXPECT_EQ(own.title, "job runs an unsigned program");
    // Only the person's own item is offered for the trash; the System item below has the same
    // program and the same other actions, but lacks that one.
    EXPECT_EQ(own.actions, (std::vector{FindingAction::reveal(own.path.value()), kLoginSettings,
                                        FindingAction::trash(own.path.value())}));
    // Scope and label come first, then the program, then the signature summary.
    EXPECT_EQ(own.facts, (std::vector<std::string>{"You \u00b7 job", unsignedTool, "Not signed"}));

    auto system = LoginItemsCheck::finding(item("System", unsignedTool), env);
    EXPECT_EQ(system.actions, (std::vector{FindingAction::reveal(system.path.value()), kLoginSettings}));

    auto missingOwn = LoginItemsCheck::finding(item("You", dir.str() + "/gone"), env);
    EXPECT_EQ(missingOwn.title, "job points to a missing program");
    EXPECT_TRUE(missingOwn.detail.ends_with("can be cleaned up."));
    auto missingShared = LoginItemsCheck::finding(item("All users", dir.str() + "/gone"), env);
    EXPECT_TRUE(missingShared.detail.ends_with("can be cleaned up (needs an administrator)."));
    // For a missing program in a shared scope, revealing the file is the one action left.
    EXPECT_EQ(missingShared.actions, std::vector{FindingAction::reveal(missingShared.path.value())});

    auto noProgram = LoginItemsCheck::finding(item("You", std::nullopt), env);
    EXPECT_EQ(noProgram.severity, Severity::review);
    EXPECT_EQ(noProgram.detail, "A login item with no program Kelvo can identify.");

    // The program is still set and unsigned, so this shows that the empty flag is considered
    // before the program is judged.
    LaunchItem empty = item("You", unsignedTool);
    empty.empty = true;
    EXPECT_EQ(LoginItemsCheck::finding(empty, env).title, "job is empty");
}

TEST_F(LoginItemsTest, ProgramInsideAnAppIsJudgedByTheApp) {
    std::string app = dir.str() + "/Apps/Helper.app";
    std::string inner = app + "/Contents/MacOS/helper";
    write_file(inner, "x");
    // The answer is scripted for the app folder and not for the file inside it. Had the inner path
    // been asked for, it would have counted as unsigned; the info severity shows that the
    // enclosing app was used.
    signing->codes[app] = {0, {}, {std::string(CodeSignature::appleReq)}};
    auto f = LoginItemsCheck::finding(item("You", inner), env);
    EXPECT_EQ(f.severity, Severity::info);
    EXPECT_EQ(f.detail, "Starts automatically. Comes from a Debian GNU/Linux package.");
    // The facts still name the program that runs, not the app that vouched for it.
    EXPECT_EQ(f.facts[1], inner);
}

TEST_F(LoginItemsTest, WrapperCommandTextIsInspectedByItsFirstWord) {
    std::string tool = program("backup");
    // The parsed program is a command text, ".../bin/backup --nightly", and no file has that whole
    // name. Only by cutting it at the first space does the check find the script, while the facts
    // keep the full text.
    auto parsed = LoginItemsCheck::programFromArguments({"/bin/sh", "-c", tool + " --nightly"});
    ASSERT_EQ(parsed, tool + " --nightly");
    auto f = LoginItemsCheck::finding(item("You", parsed), env);
    EXPECT_EQ(f.title, "job runs an unsigned program");  // not "points to a missing program"
    EXPECT_EQ(f.facts[1], tool + " --nightly");
}

TEST_F(LoginItemsTest, RunReadsFoldersThenLinuxSourcesThenJobs) {
    // Written out of order on purpose: "b" comes before "a" here, and the findings must come back
    // sorted.
    write_file(env.home + "/Library/LaunchAgents/b.plist", plistXml(arguments({program("b")})));
    write_file(env.home + "/Library/LaunchAgents/a.plist", plistXml(arguments({program("a")})));
    // Its program exists and is unsigned, yet no finding for it is expected: the extension is
    // matched by case.
    write_file(env.home + "/Library/LaunchAgents/C.PLIST", plistXml(arguments({program("c")})));
    // An empty dictionary still gives an item, reported as "d is empty" in the System scope.
    write_file(env.root + "/Library/LaunchDaemons/d.plist", plistXml(""));

    const std::string units = env.configHome + "/systemd/user";
    // The "-" before the path is a systemd prefix that tells it to ignore a failing exit. It isn't
    // part of the path and has to be stripped before the program is looked up.
    write_file(units + "/sync.service", "[Unit]\nDescription=x\n[Service]\nExecStart=-" + program("sync") +
                                            " --watch\nRestart=always\n");
    fs::create_directories(units + "/default.target.wants");
    // The link enables the unit for the default target. It points to the same file and must not
    // produce a second finding.
    fs::create_symlink(units + "/sync.service", units + "/default.target.wants/sync.service");
    write_file(env.configHome + "/autostart/notes.desktop",
               "[Desktop Entry]\nName=Notes\nExec=sh -c true %U\nHidden=true\n");
    write_file(env.root + "/etc/xdg/autostart/agent.desktop", "[Desktop Entry]\nExec=" + program("agent") + "\n");
    write_file(env.root + "/etc/systemd/system/local.service", "[Service]\nExecStart=" + program("local") + "\n");
    // A link to a unit in the same folder is skipped too, so "local" is listed once and "linked"
    // not at all.
    fs::create_symlink(env.root + "/etc/systemd/system/local.service", env.root + "/etc/systemd/system/linked.service");

    // The first line is a comment, which leaves one job to count.
    facts->crontab = "# m h dom mon dow command\n0 * * * * /bin/true\n";
    facts->systemExtensions = std::vector<SystemExtension>{{"TEAM1", "com.vendor.filter", "1.2/3", "Vendor Filter"}};

    auto findings = LoginItemsCheck::run(env);
    std::vector<std::string> titles;
    for (const Finding& f : findings) titles.push_back(f.title);
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "a runs an unsigned program", "b runs an unsigned program", "d is empty",
                          "sync runs an unsigned program", "Notes runs an unsigned program", "agent runs an unsigned program",
                          "local runs an unsigned program", "1 scheduled job in your crontab", "Vendor Filter"}));
    // Findings 0 to 2 come from the property lists, 3 to 6 from systemd units and autostart files,
    // 7 from the crontab and 8 from the system extensions.
    EXPECT_EQ(findings[2].facts.front(), "System \u00b7 d");
    EXPECT_EQ(findings[3].facts[2], "Kept running");
    EXPECT_EQ(findings[3].facts[3], program("sync"));  // the first word of the argument list
    // A bare name found on PATH; hidden, so it no longer starts at login.
    EXPECT_TRUE(findings[4].facts[2].ends_with("/sh")) << findings[4].facts[2];
    EXPECT_EQ(findings[4].severity, Severity::attention);
    EXPECT_EQ(findings[5].facts.front(), "All users \u00b7 agent");
    EXPECT_EQ(findings[5].facts[2], "Starts at login");
    // The version is part of the id, and its slash is kept as it is.
    EXPECT_EQ(findings[8].id, "login.sysext.com.vendor.filter (1.2/3)");
    EXPECT_EQ(findings[8].facts, (std::vector<std::string>{"System extension", "Team TEAM1", "com.vendor.filter"}));
}

// The check reads startup entries from its environment, not from the disk:
// scripted entries are judged with their scopes, and an environment that
// names none gives no such finding even where unit files lie.
TEST_F(LoginItemsTest, StartupEntriesComeFromTheEnvironment) {
    // This unit lies where the fixture's default callback would look, so a finding for it would
    // mean the check had gone around the callback.
    write_file(env.configHome + "/systemd/user/on_disk.service", "[Service]\nExecStart=" + program("disk") + "\n");
    std::vector<StartupScope> asked;
    // Replaces the fixture's callback with one that also records each scope, so the order of the
    // questions can be checked.
    env.startupEntries = [&](StartupScope scope) {
        asked.push_back(scope);
        std::vector<platform::StartupEntry> entries;
        if (scope == StartupScope::allUsers)
            entries.push_back({.file = "/etc/xdg/autostart/told.desktop", .empty = false, .name = std::nullopt,
                               .command = {program("told")}, .keepAlive = false, .runsAtLoad = true, .cut = false,
                               .unreadable = false});
        if (scope == StartupScope::system)
            entries.push_back({.file = "/etc/systemd/system/blank.service", .empty = true, .name = std::nullopt,
                               .command = {}, .keepAlive = false, .runsAtLoad = false, .cut = false, .unreadable = false});
        return entries;
    };
    auto findings = LoginItemsCheck::run(env);
    EXPECT_EQ(asked, (std::vector<StartupScope>{StartupScope::person, StartupScope::allUsers, StartupScope::system}));
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].title, "told runs an unsigned program");
    EXPECT_EQ(findings[0].facts.front(), "All users \u00b7 told");
    EXPECT_EQ(findings[1].title, "blank is empty");

    // An environment without this callback is allowed: the check has to test for it before
    // calling, as calling an empty std::function throws.
    env.startupEntries = nullptr;
    EXPECT_TRUE(LoginItemsCheck::run(env).empty());
}

// A planted entry cannot hide by its size or by being unreadable: its loader
// reads all of it, so the report lists it.
TEST_F(LoginItemsTest, LargeAndUnreadableEntriesAreReported) {
    // One comment line of over 2 MiB stands before ExecStart, so a reader that stopped within the
    // padding would see a unit with no program.
    const std::string padding = "# " + std::string(2 * 1024 * 1024, 'x') + "\n";
    const std::string units = env.configHome + "/systemd/user";
    write_file(units + "/padded.service", "[Service]\n" + padding + "ExecStart=" + program("hidden") + "\n");
    fs::create_directories(units + "/default.target.wants");
    fs::create_symlink(units + "/padded.service", units + "/default.target.wants/padded.service");
    // Here the program comes first and about 3 MiB of filler follows. The program is still judged,
    // and the last fact says that only the start was read.
    std::string keys = "[Desktop Entry]\nExec=" + program("flooded") + "\n";
    while (keys.size() < 3 * 1024 * 1024) keys += "X-Filler=" + std::string(100, 'y') + "\n";
    write_file(env.configHome + "/autostart/flooded.desktop", keys);
    write_file(env.configHome + "/autostart/locked.desktop", "[Desktop Entry]\nExec=/bin/true\n");
    fs::permissions(env.configHome + "/autostart/locked.desktop", fs::perms::none);
    // Whoever may read every file (root) has no unreadable entry to see.
    const bool canLock = ::access((env.configHome + "/autostart/locked.desktop").c_str(), R_OK) != 0;
    // Where the lock has no effect, the file would be reported like any ordinary entry, so it is
    // removed to keep the expected list simple.
    if (!canLock) fs::remove(env.configHome + "/autostart/locked.desktop");

    const auto findings = LoginItemsCheck::run(env);
    std::vector<std::string> titles;
    for (const Finding& f : findings) titles.push_back(f.title);
    std::vector<std::string> expected = {"padded runs an unsigned program", "flooded runs an unsigned program"};
    if (canLock) expected.push_back("locked can't be read");
    EXPECT_EQ(titles, expected);
    // A failed comparison above doesn't end the test, so the size is checked again before
    // indexing.
    ASSERT_GE(findings.size(), 2u);
    EXPECT_EQ(findings[0].facts[2], "Starts at login");
    EXPECT_EQ(findings[0].facts[3], program("hidden"));
    EXPECT_EQ(findings[1].facts.back(), "Only the start of this file was read: it is very large");
    if (canLock) {
        EXPECT_EQ(findings[2].severity, Severity::review);
    }

    // Judges an unreadable item directly, which also covers the case when the test runs as root.
    // Being unreadable takes precedence over having no program, and the login settings action
    // isn't offered.
    LaunchItem unreadable = item("You", std::nullopt);
    unreadable.unreadable = true;
    const Finding f = LoginItemsCheck::finding(unreadable, env);
    EXPECT_EQ(f.title, "job can't be read");
    EXPECT_EQ(f.severity, Severity::review);
    EXPECT_EQ(f.actions, (std::vector<FindingAction>{FindingAction::reveal(unreadable.plist), FindingAction::trash(unreadable.plist)}));
}

TEST(LoginItemsCron, JobsAndTitles) {
    // A line that starts with "#" and a line of nothing but blanks and tabs don't count as jobs.
    EXPECT_FALSE(LoginItemsCheck::cronFinding("# only a comment\n \t \n"));
    // Only a "#" in the first column makes a comment here. The indented line counts as a job, and
    // its leading spaces are kept in the facts.
    auto one = LoginItemsCheck::cronFinding("  # indented comment is a job\n");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->title, "1 scheduled job in your crontab");
    EXPECT_EQ(one->facts, std::vector<std::string>{"  # indented comment is a job"});

    std::string seven;
    for (int i = 0; i < 7; ++i) seven += "* * * * * job" + std::to_string(i) + "\n";
    // Makes eight jobs with the seven above. The title counts all eight, while the facts stop at
    // five.
    seven += "* * * * * " + std::string(130, 'x') + "\n";
    auto many = LoginItemsCheck::cronFinding(seven);
    EXPECT_EQ(many->title, "8 scheduled jobs in your crontab");
    EXPECT_EQ(many->facts.size(), 5u);
    // The schedule takes 10 characters and the command 130, so a line of 140 is cut to 120.
    EXPECT_EQ(LoginItemsCheck::cronFinding("* * * * * " + std::string(130, 'y'))->facts[0].size(), 120u);
}

TEST_F(LoginItemsTest, NoCrontabGivesNoFinding) {
    facts->crontab = std::nullopt;
    // None of the folders the check looks in have been filled either, so absent folders have to
    // count as having no items.
    EXPECT_TRUE(LoginItemsCheck::run(env).empty());
}

}  // namespace
}  // namespace kelvo::security
