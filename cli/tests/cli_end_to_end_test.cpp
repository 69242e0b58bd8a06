// The built `kelvo` binary run as a person would run it, on fixture homes.

#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "cli/usage.h"
#include "test-support/eicar.h"
#include "test-support/scratch_dir.h"

// The test process's own environment, which run_program copies entry by entry for the child.
extern char** environ;

namespace kelvo::cli {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

// What one finished child left behind. The status stays -1 unless the child exited by itself.
struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program` (a path) with the environment changed as given: a name
// without a value is removed.
Ran run_program(const std::string& program, const std::vector<std::string>& args,
                const std::map<std::string, std::optional<std::string>>& env) {
    // An inherited entry is dropped whenever `env` names it, and the new value, if there is one,
    // is added afterwards. So HOME without a value disappears, while HOME with "" arrives as
    // "HOME=", set but empty.
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!env.contains(name)) env_strings.push_back(entry);
    }
    for (const auto& [name, value] : env) {
        if (value) env_strings.push_back(name + "=" + *value);
    }
    // posix_spawn wants arrays of char pointers ending in null. The pointers lead into
    // env_strings, which must be complete by now: adding to it later could move the strings and
    // leave them dangling.
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    // The program's path doubles as argv[0], as is usual, and posix_spawn below runs that same
    // path without searching PATH.
    std::vector<std::string> argv_strings = {program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    // Two pipes keep the child's results and diagnostics apart, since the tests compare each on
    // its own.
    int out_pipe[2], err_pipe[2];
    EXPECT_EQ(::pipe(out_pipe), 0);
    EXPECT_EQ(::pipe(err_pipe), 0);
    // Carried out in the child, in the order added: the write ends become its standard output and
    // error, then the read ends, which only the parent needs, are closed.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
    pid_t pid;
    // posix_spawn returns the error number itself rather than setting errno, so 0 is the success
    // to expect.
    EXPECT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);

    // The parent has given up its copies of the write ends by now. If it still held them, the
    // reads below would never see end of file and the loop would not finish.
    Ran ran;
    // Both pipes are watched together. Reading one to its end first could hang: the child would
    // block once the other pipe was full, and so never close the first.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&ran.out, &ran.err};
    int open_count = 2;
    while (open_count > 0) {
        ::poll(fds, 2, -1);
        for (int i = 0; i < 2; ++i) {
            // A hang-up counts as readable too, because the read that returns 0 is what retires a
            // pipe. Data still waiting at the hang-up is read in earlier rounds, up to 4096 bytes
            // at a time.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    // Waiting comes after both pipes have ended, when no output can hold the child up any more.
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    // A child ended by a signal has no exit status, and -1 matches none of the statuses the tests
    // expect.
    ran.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return ran;
}

// KELVO_CLI_PATH has to be defined by the build as the path of the binary to test.
Ran run_tool(const std::vector<std::string>& args, const std::map<std::string, std::optional<std::string>>& env) {
    return run_program(KELVO_CLI_PATH, args, env);
}

// run() writes the usage with a line feed after it, on out when asked for and on err after an
// unknown command.
const std::string kUsageLine = std::string(kUsage) + "\n";

// Gives each test a scratch folder of its own with a home in it, so that what the tool lists
// depends on the files the test wrote and not on the person running it.
class Tool : public ::testing::Test {
protected:
    // Must be declared before `home` and `data`: members are initialized in this order, and both
    // are built from it.
    ScratchDir dir;
    fs::path home = dir / "home";
    // Where the tool keeps its data when XDG_DATA_HOME is the "xdg" folder, as kelvo() sets it.
    // Tests put a journal here before a run.
    fs::path data = dir / "xdg" / "Kelvo";

    void SetUp() override { fs::create_directories(home); }

    // Sets just the two variables that place the home and the data; the rest of the environment is
    // inherited.
    Ran kelvo(const std::vector<std::string>& args) {
        return run_tool(args, {{"HOME", home.string()}, {"XDG_DATA_HOME", (dir / "xdg").string()}});
    }
    static std::string without_seconds(const std::string& text) {
        return std::regex_replace(text, std::regex(R"(\d+\.\ds)"), "T");
    }
};

TEST_F(Tool, UsageAndUsageErrors) {
    // Only the first argument is looked at for help, so "help map" prints the general usage and
    // ignores "map".
    for (const auto& args : {std::vector<std::string>{}, {"--help"}, {"help", "map"}}) {
        const Ran ran = kelvo(args);
        EXPECT_EQ(ran.status, 0);
        EXPECT_EQ(ran.out, kUsageLine);
        EXPECT_EQ(ran.err, "");
    }
    struct Case { std::vector<std::string> args; std::string err; };
    // The first argument is always the command word, even "--json". Options are parsed before the
    // command word is compared, so "bogus --nope" complains of the option. "--help" is a help word
    // only in first place, and "-5" fails because a count may start with a plus but not a minus.
    const Case cases[] = {
        {{"--json", "cleanup"}, "kelvo: unknown command '--json'\n\n" + kUsageLine},
        {{"Cleanup"}, "kelvo: unknown command 'Cleanup'\n\n" + kUsageLine},
        {{"bogus", "--nope"}, "kelvo: unknown option --nope\n"},
        {{"map", "--help"}, "kelvo: unknown option --help\n"},
        {{"map", "--top", "-5"}, "kelvo: --top needs a number\n"},
        {{"cleanup", "--rules"}, "kelvo: --rules needs a folder\n"},
    };
    for (const auto& c : cases) {
        const Ran ran = kelvo(c.args);
        EXPECT_EQ(ran.status, 2) << c.args[0];
        EXPECT_EQ(ran.err, c.err);
        EXPECT_EQ(ran.out, "");
    }
}

TEST_F(Tool, WithoutHomeEveryCommandFails) {
    // HOME missing and HOME set to nothing must end alike.
    for (const std::optional<std::string>& value : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        // "bogus" shows the order in run(): the data folder is looked for before the command word
        // is compared, so the status is 1 and the unknown command goes unmentioned.
        for (const char* command : {"history", "bogus"}) {
            // XDG_DATA_HOME is removed as well, so that no inherited value can stand in for HOME.
            const Ran ran = run_tool({command}, {{"HOME", value}, {"XDG_DATA_HOME", std::nullopt}});
            EXPECT_EQ(ran.status, 1);
            EXPECT_EQ(ran.err, "kelvo: HOME is not set\n");
        }
    }
}

TEST_F(Tool, MapAndLargeListTheBiggestItems) {
    // The videos folder holds 4.2 MB and notes 10 KB, so with --top 1 only videos may be listed.
    write_file(home / "videos/big.mkv", std::string(3'000'000, 'v'));
    write_file(home / "videos/small.mkv", std::string(1'200'000, 's'));
    write_file(home / "notes/a.txt", std::string(10'000, 'n'));
    const Ran map = kelvo({"map", "--top", "1"});
    ASSERT_EQ(map.status, 0) << map.err;
    const std::string first_line = map.out.substr(0, map.out.find('\n'));
    EXPECT_TRUE(first_line.starts_with(home.string() + "  \u2264")) << map.out;
    EXPECT_NE(first_line.find(" files \u00B7 "), std::string::npos);
    // A plain folder has an empty kind note, so its path is the last thing on the line.
    EXPECT_TRUE(map.out.ends_with("  " + (home / "videos").string() + "\n")) << map.out;
    // Three line feeds: after the summary, after the blank line and after the single item.
    EXPECT_EQ(std::count(map.out.begin(), map.out.end(), '\n'), 3);

    // --min-mb 1 means 1,000,000 bytes, which both videos pass and the 10,000-byte text does not.
    // Being files, they are found below the root's direct children, where `map` would show only
    // the folder.
    const Ran large = kelvo({"large", home.string(), "--min-mb", "1", "--json"});
    ASSERT_EQ(large.status, 0) << large.err;
    const auto doc = nlohmann::json::parse(large.out);
    EXPECT_EQ(doc["root"], home.string());
    ASSERT_EQ(doc["items"].size(), 2u);
    EXPECT_EQ(doc["items"][0]["path"], (home / "videos/big.mkv").string());
    EXPECT_EQ(doc["items"][0]["kind"], "file");
    EXPECT_TRUE(large.out.starts_with("{\n  \"bytes\": ")) << large.out;  // keys in byte order, two-space indent

    // A limit of zero empties the list, but "items" must still be there as an array.
    const Ran none = kelvo({"map", "--top", "0", "--json"});
    EXPECT_EQ(nlohmann::json::parse(none.out)["items"], nlohmann::json::array());

    // After the command word "-h" has only one dash, so it is taken for a path, and the error
    // names it as one.
    const Ran missing = kelvo({"map", "-h"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "kelvo: -h: No such file or directory (os error 2)\n");
    EXPECT_EQ(missing.out, "");
}

// A file name may hold a line feed, and printed raw it would start a line that reads like one of
// the tool's own diagnostics.
TEST_F(Tool, NamesCannotForgeLinesOrBreakJson) {
    write_file(home / "evil\nkelvo: forged" / "f", std::string(2'000'000, 'x'));
    // The byte FF never occurs in UTF-8, so this name cannot be written to JSON as it is.
    write_file(home / "bad\xFFname" / "f", std::string(1'500'000, 'x'));
    const Ran text = kelvo({"map"});
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("evil\\nkelvo: forged"), std::string::npos) << text.out;
    // These three bytes are U+FFFD in UTF-8.
    EXPECT_NE(text.out.find("bad\xEF\xBF\xBDname"), std::string::npos);
    const Ran json = kelvo({"map", "--json"});
    ASSERT_EQ(json.status, 0);
    // In JSON the line feed is escaped by the writer and comes back when parsed, so the path is
    // exact. This folder is first because its 2.0 MB exceed the other's 1.5 MB.
    EXPECT_EQ(nlohmann::json::parse(json.out)["items"][0]["path"], home.string() + "/evil\nkelvo: forged");
}

// Every string of the document, members' names included, free of NUL.
void expect_no_nul(const nlohmann::json& value, const std::string& where) {
    if (value.is_string()) {
        EXPECT_EQ(value.get<std::string>().find('\0'), std::string::npos) << where << ": " << value;
    }
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            EXPECT_EQ(key.find('\0'), std::string::npos) << where;
            expect_no_nul(member, where);
        }
    }
    if (value.is_array()) {
        // Goes down through nested arrays and objects, with `where` passed along unchanged to name
        // the command in a failure.
        for (const auto& element : value) expect_no_nul(element, where);
    }
}

// The cast matters where char is signed: the byte E9 has to become 233, not -23.
nlohmann::json byte_values(std::string_view bytes) {
    nlohmann::json out = nlohmann::json::array();
    for (const char c : bytes) out.push_back(static_cast<unsigned char>(c));
    return out;
}

// A path member as scripts read it: U+FFFD in its text, its bytes beside it.
void expect_path(const nlohmann::json& object, const std::string& key, const std::string& bytes, const std::string& shown) {
    EXPECT_EQ(object[key], shown) << object;
    EXPECT_EQ(object[key + "_bytes"], byte_values(bytes)) << object;
}

// Puts one badly encoded name in the way of each command that prints paths, then checks the JSON
// of each: readable text in the member, exact bytes beside it, and no bytes member where the path
// is valid.
TEST_F(Tool, NamesThatAreNotUtf8ShowU_FFFDInJsonWithTheirBytesBeside) {
    // A lone E9 at the end of a name is invalid, since in UTF-8 it opens a three-byte sequence.
    const std::string cafe = home.string() + "/caf\xE9";
    write_file(cafe + "/f", std::string(1'500'000, 'x'));
    // The literal is split because a hex escape takes as many hex digits as follow: unsplit, the
    // "ca" of "cache" would become part of it.
    const std::string cache = home.string() + "/Library/Caches/weird\xFF" "cache";
    write_file(cache + "/blob", std::string(300'000, 'c'));
    // Lies outside the home, so the map and cleanup cases don't come across it.
    const std::string scanned = (dir / "scan").string() + "/eicar\xFE.com";
    write_file(scanned, kelvo::testing::eicar_test_string());
    // A batch of such names as the engine journals them, escaped.
    const auto now = std::to_string(std::time(nullptr));
    write_file(data / "journal.jsonl",
               "{\"event\":\"trashed\",\"batch_id\":\"00000000000000bb\",\"plan_id\":\"p\",\"at\":" + now +
                   ",\"source\":\"app\",\"moved\":[{\"original\":\"/x/bad\\u0000ff\\u0000fename\",\"trashed\":\"/T/bad\\u0000ff\\u0000fename\","
                   "\"bytes\":1500},{\"original\":\"/x/good\",\"trashed\":\"/T/good\",\"bytes\":1}],"
                   "\"skipped\":[{\"path\":\"/x/weird\\u0000ffcache\",\"reason\":\"it no longer exists\"}]}\n"
                   "{\"event\":\"restored\",\"batch_id\":\"00000000000000bb\",\"at\":" + now +
                   ",\"restored\":[\"/x/good\",\"/x/bad\\u0000ff\\u0000fename\"],\"failed\":[]}\n");
    // 1500 and 1 bytes make 1501, shown as 1.5 KB. Both files were restored, so none is left to
    // put back.
    EXPECT_EQ(kelvo({"history"}).out, "00000000000000bb      1.5 KB  2 items \u00B7 0 can be put back \u00B7 app\n");

    const std::string bad = "/x/bad\xFF\xFEname";
    // Each bad byte gets a U+FFFD of its own, two here.
    const std::string bad_shown = "/x/bad\uFFFD\uFFFDname";
    // One command line and the check for its document. The checks refer to the local paths above,
    // so the cases must not outlive this test.
    struct Case {
        std::vector<std::string> args;
        std::function<void(const nlohmann::json&)> check;
    };
    const Case cases[] = {
        {{"map", "--json"},
         [&](const nlohmann::json& doc) {
             ASSERT_FALSE(doc["items"].empty()) << doc;  // the biggest item first
             expect_path(doc["items"][0], "path", cafe, home.string() + "/caf\uFFFD");
             // The home's own path is valid UTF-8, so the root gets no bytes member.
             EXPECT_FALSE(doc.contains("root_bytes")) << doc;
         }},
        {{"map", home.string() + "/caf\xE9", "--json"},
         [&](const nlohmann::json& doc) { expect_path(doc, "root", cafe, home.string() + "/caf\uFFFD"); }},
        {{"cleanup", "--json"},
         [&](const nlohmann::json& doc) {
             // Looks for the item by its bytes member, since the category that holds it does not
             // matter here.
             const nlohmann::json* found = nullptr;
             for (const auto& category : doc) {
                 for (const auto& item : category["items"]) {
                     if (item.contains("path_bytes")) found = &item;
                 }
             }
             ASSERT_NE(found, nullptr) << doc;
             expect_path(*found, "path", cache, home.string() + "/Library/Caches/weird\uFFFDcache");
             // A name is display text only: it gets the replacement character but no bytes beside
             // it.
             EXPECT_EQ((*found)["name"], "weird\uFFFDcache");
         }},
        {{"history", "--json"},
         [&](const nlohmann::json& doc) {
             const nlohmann::json& batch = doc[0];
             expect_path(batch["moved"][0], "original", bad, bad_shown);
             expect_path(batch["moved"][0], "trashed", "/T/bad\xFF\xFEname", "/T/bad\uFFFD\uFFFDname");
             EXPECT_FALSE(batch["moved"][1].contains("original_bytes")) << batch;
             expect_path(batch["skipped"][0], "path", "/x/weird\xFF" "cache", "/x/weird\uFFFDcache");
             EXPECT_EQ(batch["restored"], nlohmann::json::array({"/x/good", bad_shown}));
             // A list of paths gets one parallel list of bytes, with null in the place of a valid
             // path, so both lists share their indexes.
             EXPECT_EQ(batch["restored_bytes"], nlohmann::json::array({nullptr, byte_values(bad)}));
         }},
        {{"malware", (dir / "scan").string(), "--json"},
         [&](const nlohmann::json& doc) {
             ASSERT_FALSE(doc["detections"].empty());
             // More than one rule may match the file, so each detection is checked, after making
             // sure there is at least one.
             for (const auto& detection : doc["detections"]) {
                 expect_path(detection, "path", scanned, (dir / "scan").string() + "/eicar\uFFFD.com");
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // The status is left out of the check because it differs by case: the malware run ends
        // with 1 for its detections, and the others don't.
        const Ran ran = kelvo(c.args);
        const auto doc = nlohmann::json::parse(ran.out);  // strict: the document is valid UTF-8
        // The journal's NUL form must be turned back into bytes before printing; a leftover NUL
        // would appear as this escape.
        EXPECT_EQ(ran.out.find("\\u0000"), std::string::npos) << ran.out;
        expect_no_nul(doc, c.args[0]);
        c.check(doc);
    }
}

TEST_F(Tool, HistoryReadsTheSharedJournal) {
    // The extra words are parsed as paths, which history ignores.
    const Ran empty = kelvo({"history", "extra", "words"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "Nothing moved to the Trash in the last 30 days.\n");
    EXPECT_EQ(kelvo({"history", "--json"}).out, "[]\n");

    // The current time puts the batch within the 30 days that the message for an empty history
    // speaks of.
    const auto now = std::to_string(std::time(nullptr));
    write_file(data / "journal.jsonl",
               "{\"event\":\"trashed\",\"batch_id\":\"00000000000000aa\",\"plan_id\":\"p\",\"at\":" + now +
                   ",\"source\":\"app\",\"moved\":[{\"original\":\"/x/a\",\"trashed\":\"/T/a\",\"bytes\":1500}],"
                   "\"skipped\":[]}\n");
    const Ran text = kelvo({"history"});
    EXPECT_EQ(text.out, "00000000000000aa      1.5 KB  1 items \u00B7 0 can be put back \u00B7 app\n");
    const Ran json = kelvo({"history", "--json"});
    // Compared whole, not parsed, so that the order of members, the two-space indent and the final
    // line feed are all held fixed.
    EXPECT_EQ(json.out, "[\n  {\n    \"batch_id\": \"00000000000000aa\",\n    \"plan_id\": \"p\",\n    \"at\": " + now +
                            ",\n    \"source\": \"app\",\n    \"moved\": [\n      {\n        \"original\": \"/x/a\",\n"
                            "        \"trashed\": \"/T/a\",\n        \"bytes\": 1500\n      }\n    ],\n    \"skipped\": [],\n"
                            "    \"bytes\": 1500,\n    \"restored\": [],\n    \"restorable\": 0\n  }\n]\n");
}

TEST_F(Tool, CleanupListsCategories) {
    // The cache is expected as a single item, the folder com.example.app, and not as the file
    // inside it.
    write_file(home / "Library/Caches/com.example.app/cache.db", std::string(300'000, 'c'));
    const Ran text = kelvo({"cleanup"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(text.out.starts_with("\u2264")) << text.out;
    EXPECT_NE(text.out.find(" selected by default\n\n"), std::string::npos);
    const Ran json = kelvo({"cleanup", "--json"});
    const auto doc = nlohmann::json::parse(json.out);
    ASSERT_TRUE(doc.is_array());
    // The folder may turn up in any category; the test asks only that one lists it.
    bool found = false;
    for (const auto& category : doc) {
        for (const auto& item : category["items"]) found |= item["path"] == (home / "Library/Caches/com.example.app").string();
    }
    EXPECT_TRUE(found) << json.out;
}

// The second run reads the rules the first compiled from the user's cache,
// and finds the same.
TEST_F(Tool, MalwareKeepsTheCompiledRulesInTheUsersCache) {
    write_file(dir / "scan/eicar.com", kelvo::testing::eicar_test_string());
    // A cache folder that doesn't exist yet makes sure the first run cannot find rules compiled
    // earlier.
    const fs::path cache = dir / "cache";
    const std::map<std::string, std::optional<std::string>> env = {
        {"HOME", home.string()}, {"XDG_DATA_HOME", (dir / "xdg").string()}, {"XDG_CACHE_HOME", cache.string()}};
    const Ran cold = run_tool({"malware", (dir / "scan").string(), "--json"}, env);
    const Ran warm = run_tool({"malware", (dir / "scan").string(), "--json"}, env);
    // Status 1 is expected because the test file is detected. As a failure gives 1 too, the
    // detections are compared as well.
    EXPECT_EQ(cold.status, 1) << cold.err;
    EXPECT_EQ(nlohmann::json::parse(cold.out)["detections"], nlohmann::json::parse(warm.out)["detections"]);
    EXPECT_EQ(nlohmann::json::parse(cold.out)["rules"], nlohmann::json::parse(warm.out)["rules"]);
    const fs::path folder = cache / "Kelvo/rules";
    // The folder must be open to its owner alone, mode 0700.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    const auto entries = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    // A single entry after two runs: the second added none of its own.
    EXPECT_EQ(entries, 1);
}

TEST_F(Tool, MalwareScansWithTheAppFolderRules) {
    const std::string eicar = kelvo::testing::eicar_test_string();
    // The folder is scanned with only this file in it first, so status 0 and "No matches." are
    // seen before the EICAR file joins it.
    write_file(dir / "scan/clean.txt", "nothing to see");
    const Ran clean = kelvo({"malware", (dir / "scan").string()});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_TRUE(clean.out.ends_with("\nNo matches.\n")) << clean.out;

    write_file(dir / "scan/eicar.com", eicar);
    // Text and JSON are separate branches of the command; both must name the file and end with 1.
    for (const bool json : {false, true}) {
        std::vector<std::string> args = {"malware", (dir / "scan").string()};
        if (json) args.push_back("--json");
        const Ran found = kelvo(args);
        EXPECT_EQ(found.status, 1) << found.err;
        EXPECT_NE(found.out.find((dir / "scan/eicar.com").string()), std::string::npos) << found.out;
    }

    // Reaches the check for paths only because the default rules loaded, so this also needs them
    // to be found.
    const Ran no_paths = kelvo({"malware"});
    EXPECT_EQ(no_paths.status, 2);
    EXPECT_EQ(no_paths.err, "kelvo: pass files or folders to scan\n");

    // No path is given here either, yet the rules are what is reported, since they are loaded
    // before the paths are looked at.
    const Ran bad_rules = kelvo({"malware", "--rules", (dir / "none").string()});
    EXPECT_EQ(bad_rules.status, 1);
    EXPECT_TRUE(bad_rules.err.starts_with("kelvo: couldn't load rules from " + (dir / "none").string() + ": ")) << bad_rules.err;

    // No rule that compiles is a failure, never "No matches.".
    fs::create_directories(dir / "empty-rules");
    // The rule is never closed, so it cannot compile and the folder yields no rule at all.
    write_file(dir / "broken-rules/broken.yar", "rule broken {");
    for (const char* folder : {"empty-rules", "broken-rules"}) {
        const Ran ran = kelvo({"malware", (dir / "scan").string(), "--rules", (dir / folder).string()});
        EXPECT_EQ(ran.status, 1) << folder;
        EXPECT_EQ(ran.out, "");
        EXPECT_TRUE(ran.err.starts_with("kelvo: couldn't load rules from ")) << ran.err;
    }
}

TEST_F(Tool, MalwareOfAPathItCannotReadFailsInsteadOfCallingItClean) {
    write_file(dir / "scan/clean.txt", "nothing to see");
    const std::string scan = (dir / "scan").string();
    const std::string missing = (dir / "missing").string();
    const std::string gone = (dir / "scan/gone").string();
    struct Case { std::vector<std::string> args; std::string err; };
    // The readable folder comes first in one case and between two missing paths in another. Either
    // way it must not lead to a scan: errors follow the order of the arguments, and out stays
    // empty even with --json.
    const Case cases[] = {
        {{"malware", missing}, "kelvo: " + missing + ": No such file or directory (os error 2)\n"},
        {{"malware", scan, missing, "--json"}, "kelvo: " + missing + ": No such file or directory (os error 2)\n"},
        {{"malware", missing, scan, gone},
         "kelvo: " + missing + ": No such file or directory (os error 2)\nkelvo: " + gone +
             ": No such file or directory (os error 2)\n"},
    };
    for (const auto& c : cases) {
        const Ran ran = kelvo(c.args);
        EXPECT_EQ(ran.status, 1) << c.err;
        EXPECT_EQ(ran.err, c.err);
        EXPECT_EQ(ran.out, "");
    }
}

// A home laid out as Linux keeps it, with the XDG folders in their default
// places under it.
class LinuxHome : public Tool {
protected:
    // Tool::SetUp must run first, as it creates the home that these files go into.
    void SetUp() override {
        Tool::SetUp();
        // Junk is mixed with files that must stay out of the results, such as the editor's
        // settings, notes.txt and the letter. The sizes are file lengths; the tests compare
        // against the space du finds on disk.
        const std::pair<const char*, std::size_t> files[] = {
            {".cache/mozilla/firefox/abc.default/cache2/entries/E1", 200'000},
            {".cache/thumbnails/large/t.png", 50'000},
            {".cache/pip/http-v2/a/b/c", 300'000},
            {".cache/yarn/v6/npm-left-pad/index.js", 120'000},
            {".cache/go-build/3f/3fabc-d", 80'000},
            {".local/share/pnpm/store/v3/files/00/abc", 90'000},
            {".config/Code/Cache/Cache_Data/data_1", 150'000},
            {".config/Code/CachedData/1a2b/chrome/x.code", 70'000},
            {".config/Code/User/settings.json", 2'000},
            {".config/Code/User/globalStorage/state.vscdb", 100'000},
            {".config/autostart/x.desktop", 300},
            {".local/share/Trash/files/old-report.pdf", 400'000},
            {".local/share/Trash/files/old-folder/a.txt", 60'000},
            {".local/share/Trash/info/old-report.pdf.trashinfo", 100},
            {".local/share/Trash/info/old-folder.trashinfo", 100},
            {"Downloads/tool_1.0_amd64.deb", 500'000},
            {"Downloads/Editor-x86_64.AppImage", 600'000},
            {"Downloads/notes.txt", 3'000},
            {".ollama/models/blobs/sha256-abc", 700'000},
            {".ollama/models/manifests/registry.ollama.ai/library/llama/latest", 500},
            {"Documents/shop/package.json", 200},
            {"Documents/shop/node_modules/left-pad/index.js", 110'000},
            {"Documents/letter.txt", 9'000},
            {"Desktop/todo.txt", 5'000},
        };
        for (const auto& [relative, bytes] : files) write_file(home / relative, std::string(bytes, 'k'));
    }

    // Removes the XDG variables instead of setting them, so the tool falls back on the defaults
    // under HOME. Inherited values would point outside the fixture.
    Ran kelvo_here(const std::vector<std::string>& args) {
        return run_tool(args, {{"HOME", home.string()},
                               {"XDG_DATA_HOME", std::nullopt},
                               {"XDG_CACHE_HOME", std::nullopt},
                               {"XDG_CONFIG_HOME", std::nullopt}});
    }

    // What du says for a path, less the blocks of the folders below it, which
    // the walk does not count (only the path's own).
    std::uint64_t du_as_walked(const fs::path& path) {
        // -s gives one total for the path and -B1 counts it in bytes. With nothing to change, du
        // inherits the environment as it is.
        const Ran du = run_program("/usr/bin/du", {"-s", "-B1", path.string()}, {});
        EXPECT_EQ(du.status, 0) << du.err;
        // stoull stops at the tab that du puts between the number and the path.
        std::uint64_t bytes = std::stoull(du.out);
        // symlink_status looks at the link itself, so a link to a folder is not gone through.
        if (fs::is_directory(fs::symlink_status(path))) {
            for (const auto& entry : fs::recursive_directory_iterator(path)) {
                struct stat st {};
                if (entry.is_directory() && ::lstat(entry.path().c_str(), &st) == 0) {
                    // st_blocks counts units of 512 bytes. If a folder and its subfolder take 4096
                    // bytes each and a file 8192, du says 16384, and taking off the subfolder
                    // leaves 12288.
                    bytes -= static_cast<std::uint64_t>(st.st_blocks) * 512;
                }
            }
        }
        return bytes;
    }
};

TEST_F(LinuxHome, CleanupFindsTheJunkWhereLinuxKeepsIt) {
    // --projects is needed for the project_build category expected below.
    const Ran ran = kelvo_here({"cleanup", "--projects", "--json"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const auto doc = nlohmann::json::parse(ran.out);
    std::map<std::string, std::set<std::string>> found;
    for (const auto& category : doc) {
        for (const auto& item : category["items"]) {
            const std::string path = item["path"];
            ASSERT_TRUE(path.starts_with(home.string() + "/")) << path;
            // Cuts off the home and the slash after it, to compare with the short paths of the
            // table.
            const std::string relative = path.substr(home.string().size() + 1);
            found[category["id"]].insert(relative);
            EXPECT_EQ(item["bytes"], du_as_walked(path)) << relative;
            // Settings and stored state live beside the caches in .config, so only Cache and
            // CachedData may be offered from there.
            if (relative.starts_with(".config/")) {
                EXPECT_TRUE(relative.starts_with(".config/Code/Cache")) << relative << " is not a cache";
            }
        }
        // Files already in the trash are listed for information: nothing is selected, neither in
        // the sum nor in a single item.
        if (category["id"] == "trash") {
            EXPECT_EQ(category["action"], "advice_only");
            EXPECT_EQ(category["selected_bytes"], 0);
            for (const auto& item : category["items"]) EXPECT_FALSE(item["selected"]);
        }
    }
    // pip, yarn and go-build lie under .cache but belong to package_caches alone, so user_caches
    // must not list them again. The .trashinfo records and notes.txt have no place in any
    // category.
    const std::map<std::string, std::set<std::string>> expected = {
        {"user_caches", {".cache/mozilla", ".cache/thumbnails"}},
        {"trash", {".local/share/Trash/files/old-report.pdf", ".local/share/Trash/files/old-folder"}},
        {"installers", {"Downloads/tool_1.0_amd64.deb", "Downloads/Editor-x86_64.AppImage"}},
        {"package_caches", {".cache/pip", ".cache/yarn", ".cache/go-build", ".local/share/pnpm/store"}},
        {"editor_caches", {".config/Code/Cache", ".config/Code/CachedData"}},
        {"ai_models", {".ollama/models"}},
        {"project_build", {"Documents/shop/node_modules"}},
    };
    // Comparing the whole maps also fails on an extra item or category, not just on a missing one.
    EXPECT_EQ(found, expected);
}

TEST_F(LinuxHome, MapEntersThePersonsFoldersHoweverTheHomeIsWritten) {
    const Ran ran = kelvo_here({"map", "--json"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const auto doc = nlohmann::json::parse(ran.out);
    std::set<std::string> entered;
    for (const auto& item : doc["items"]) {
        // A size above zero shows that the walk went into the folder; the home has fewer children
        // than the default --top of 20, so none is cut off.
        if (item["kind"] == "folder" && item["bytes"] > 0) entered.insert(item["path"]);
    }
    for (const char* folder : {"Documents", "Downloads", "Desktop"}) {
        EXPECT_TRUE(entered.contains((home / folder).string())) << folder << "\n" << ran.out;
    }
    // Neither the note on a node nor the reason for unreadable folders may speak of a macOS
    // permission here.
    EXPECT_EQ(kelvo_here({"map"}).out.find("Full Disk Access"), std::string::npos);

    // Three other spellings of the same folder, the last going up and back down into it; each must
    // give the same totals.
    for (const std::string& spelled : {home.string() + "/", home.string() + "/.", home.string() + "/../home"}) {
        const auto other = nlohmann::json::parse(kelvo_here({"map", spelled, "--json"}).out);
        EXPECT_EQ(other["bytes"], doc["bytes"]) << spelled;
        EXPECT_EQ(other["files"], doc["files"]) << spelled;
    }
}

}  // namespace
}  // namespace kelvo::cli
