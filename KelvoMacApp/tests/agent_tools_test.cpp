// The agent tools' handlers on the model: their replies, their failures,
// their lines in the activity log, and the proposal queue they feed.
#include <gtest/gtest.h>

#include <fstream>

#include "KelvoMacApp/model/agents/tool_arguments.h"
#include "KelvoMacApp/tests/agent_fixture.h"

namespace kelvo::app {
namespace {

using mcp::JSON;
using testing::AgentFixture;
using testing::args;
using testing::failure;
using testing::mapNode;
using testing::mapSummary;
using testing::reply;
using testing::waitUntil;

// Calls the agent tools' handlers straight on a model whose engine answers from scripted values,
// with no MCP connection between. A handler runs inside the fixture's run, and reply or failure
// turns its outcome into a JSON object or an error sentence. The tests then look at the side
// effects: the newest activity line at the front of the log, the paths and limits that reached the
// engine, and the plan under review. Tests without a fixture check the argument parsers on their
// own. Scripted engine values have to be set before the call that reads them.
std::string str(const JSON& value, std::string_view key) {
    const JSON* found = value[key];
    // A missing key and a value of another type both give the marker text, so a wrong reply shows
    // up as a failed comparison and not as a null dereference.
    return found && found->string() ? *found->string() : std::string("<none>");
}
// Gives -1 for a missing key or a value that isn't a number. The numbers compared in these tests
// are zero or more, so -1 can't pass for one of them.
double num(const JSON& value, std::string_view key) {
    const JSON* found = value[key];
    return found && found->number() ? *found->number() : -1;
}

TEST(ToolArguments, CountsAreTruncatedAndClamped) {
    struct Case {
        const char* given;
        std::uint32_t expected;
    };
    // A number is cut to its whole part and held between 1 and the cap: 2.9 gives 2, 0 and -5 give
    // 1, 1000 gives 500. 1e300 doesn't fit a 32-bit integer, so the clamp has to come before the
    // conversion. Anything but a number, even the text "7", falls back to the default of 50.
    for (auto [given, expected] : std::vector<Case>{{"0", 1}, {"-5", 1}, {"2.9", 2}, {"1000", 500}, {"1e300", 500},
                                                    {"-1e300", 1}, {"\"7\"", 50}, {"true", 50}, {"null", 50}}) {
        JSON value = args(given);
        EXPECT_EQ(countArgument(&value, 50, 500), expected) << given;
    }
    // A null pointer stands for an argument the agent left out; it gives the default, 25, and not
    // the cap.
    EXPECT_EQ(countArgument(nullptr, 25, 200), 25u);
}

TEST(ToolArguments, TheSmallestSizeOfLargeFiles) {
    struct Case {
        const char* given;
        std::uint64_t expected;
    };
    // The argument counts megabytes of 1,000,000 bytes, so 1.5 gives 1,500,000, and less than 1 is
    // raised to 1. 1e14 megabytes would be 1e20 bytes, more than 64 bits hold, so the result stops
    // at UINT64_MAX instead of wrapping to a small size. The text "250" isn't a number and gives
    // the default of 100 MB.
    for (auto [given, expected] :
         std::vector<Case>{{"0.5", 1'000'000}, {"1", 1'000'000}, {"-3", 1'000'000}, {"250", 250'000'000},
                           {"1.5", 1'500'000}, {"\"250\"", 100'000'000}, {"1e14", UINT64_MAX}, {"1e300", UINT64_MAX}}) {
        JSON value = args(given);
        EXPECT_EQ(minimumBytes(&value), expected) << given;
    }
    EXPECT_EQ(minimumBytes(nullptr), 100'000'000u);
}

TEST(ToolArguments, PathsTildesAndFinalSlashes) {
    EXPECT_EQ(agentPath("~", "/home/me"), "/home/me");
    EXPECT_EQ(agentPath("~/Downloads/", "/home/me"), "/home/me/Downloads");
    // A tilde stands for the home folder only when it is alone or followed by a slash; another
    // user's home is left as written.
    EXPECT_EQ(agentPath("~other/x", "/home/me"), "~other/x");
    EXPECT_EQ(agentPath("/", "/home/me"), "/");
    // One final slash is dropped, not the whole run of them, and the root above keeps its only
    // one.
    EXPECT_EQ(agentPath("/tmp//", "/home/me"), "/tmp/");
    JSON mixed = args(R"(["/a", 3, null, "/b"])");
    // Elements that aren't strings are skipped without failing the list, and the order of the rest
    // is kept.
    EXPECT_EQ(stringElements(&mixed), (std::vector<std::string>{"/a", "/b"}));
    JSON single = args(R"("/a")");
    // A bare string isn't taken as a list of one. That is why propose_cleanup, given such a paths
    // argument, answers as if none had been passed.
    EXPECT_TRUE(stringElements(&single).empty());
}

TEST(ToolArguments, AReasonKeepsItsFirst300Characters) {
    JSON longText(std::string(500, 'x'));
    EXPECT_EQ(reasonArgument(&longText)->size(), 300u);
    // "é" as e and a combining accent is one character: 300 of them keep both halves.
    std::string accented;
    // Three bytes a turn: the letter and the two bytes of the combining accent. The 300 characters
    // kept are therefore 900 bytes, and a limit counted in bytes or code points would cut far
    // earlier.
    for (int i = 0; i < 400; ++i) accented += "e\xCC\x81";
    JSON combining(accented);
    EXPECT_EQ(*reasonArgument(&combining), accented.substr(0, 900));
    JSON number(3);
    // A reason that isn't text counts as no reason; the number isn't turned into a string.
    EXPECT_FALSE(reasonArgument(&number));
}

TEST(ToolArguments, AReasonsCharacterKeepsAtMost32CodePoints) {
    // One letter under 300,000 combining marks is one character, yet laying it
    // out held the review sheet for half a minute.
    std::string stacked = "a";
    for (int i = 0; i < 300'000; ++i) stacked += "\xCC\x81";
    JSON zalgo(stacked + " done");
    // The letter takes one byte and each mark two, so the 32 code points kept are the letter and
    // 31 marks, 63 bytes. The rest of that character is dropped, but the text after it stays,
    // since the stack counts as a single character of the 300.
    EXPECT_EQ(*reasonArgument(&zalgo), stacked.substr(0, 1 + 31 * 2) + " done");
    // The long clusters of real text stay whole: a couple with skin tones
    // (ten code points) and a flag of tags.
    const std::string kiss = "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBB\xE2\x80\x8D\xE2\x9D\xA4\xEF\xB8\x8F\xE2\x80\x8D"
                             "\xF0\x9F\x92\x8B\xE2\x80\x8D\xF0\x9F\x91\xA8\xF0\x9F\x8F\xBC";
    const std::string scotland = "\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xB3"
                                 "\xF3\xA0\x81\xA3\xF3\xA0\x81\xB4\xF3\xA0\x81\xBF";
    JSON emoji(kiss + scotland);
    EXPECT_EQ(*reasonArgument(&emoji), kiss + scotland);
}

TEST(ToolArguments, IsoTimesInUtc) {
    EXPECT_EQ(isoTime(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(isoTime(1'700'000'000), "2023-11-14T22:13:20Z");
}

TEST(StatusTool, BeforeAnyScanAndWhileOneRuns) {
    // With false the fixture starts without a finished junk scan, which the "not run" status below
    // depends on.
    AgentFixture f(false);
    JSON status = reply(f.run([&] { return f.tools().toolStatus("Claude"); }));
    EXPECT_EQ(str(status, "junk_scan"), "not run");
    EXPECT_EQ(num(status, "reclaimable_bytes"), 0);
    EXPECT_EQ(str(status, "reclaimable"), "0 KB");
    EXPECT_TRUE(status["skipped_without_full_disk_access"]->array()->empty());
    // Three ways to say nothing: the skipped list is there but empty, last_map is left out of the
    // reply, and local_snapshots below is there as null. Agents can tell these apart, so a change
    // from one to another changes the reply.
    EXPECT_FALSE(status["last_map"]);
    ASSERT_TRUE(status["disk"]);
    EXPECT_TRUE((*status["disk"])["local_snapshots"]->isNull());
    EXPECT_EQ(*status["full_disk_access"]->boolean(), true);
    EXPECT_EQ(f.model->runner().agentActivity().front().action, "Read status");

    // The first scan ends before the gate closes, so the second one is the
    // scan that waits at the gate.
    f.model->cleanup().scanCleanup();
    ASSERT_TRUE(waitUntil([&] { return f.model->cleanup().cleanupState().isDone(); }));
    f.agentEngine->closeGate();
    f.model->cleanup().scanCleanup();
    // The status call comes back while the scan is still held at the gate: it reports the state
    // and doesn't wait for the end.
    JSON scanning = reply(f.run([&] { return f.tools().toolStatus("Claude"); }));
    EXPECT_EQ(str(scanning, "junk_scan"), "scanning");
    // The held scan has to finish before the test ends, or it would still be running while the
    // fixture is taken down.
    f.agentEngine->openGate();
    ASSERT_TRUE(waitUntil([&] { return f.model->cleanup().cleanupState().isDone(); }));
}

TEST(ScanJunkTool, RepliesWithTheCategoriesAndSetsIncludeProjects) {
    AgentFixture f(false);
    JSON scan = reply(f.run([&] { return f.tools().toolScanJunk(args(R"({"include_projects":false})"), "Claude"); }));
    // The argument is written to the model's own setting as well as passed to the engine, so the
    // app's next scan follows the agent's choice.
    EXPECT_FALSE(f.model->cleanup().includeProjects());
    EXPECT_FALSE(f.agentEngine->lastIncludeProjects);
    EXPECT_EQ(f.model->runner().agentActivity().front().detail, "");
    const auto& categories = *scan["categories"]->array();
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(str(categories[0], "id"), "caches");
    EXPECT_EQ(str(categories[0], "group"), "system");
    EXPECT_EQ(str(categories[0], "if_removed"), "Rebuilds itself");
    // The action tells an agent beforehand what propose_cleanup will accept: a category marked
    // advice_only is turned down there.
    EXPECT_EQ(str(categories[0], "action"), "can_propose");
    for (const JSON& category : categories) {
        if (str(category, "id") == "downloads") {
            EXPECT_EQ(str(category, "action"), "advice_only");
        }
    }
    EXPECT_EQ(num(categories[0], "items"), 3);

    // The text "true" isn't the boolean true, so the setting is still false after this call. The
    // order matters: the last call, with a real boolean, is the one that turns it on.
    reply(f.run([&] { return f.tools().toolScanJunk(args(R"({"include_projects":"true"})"), "Claude"); }));
    EXPECT_FALSE(f.model->cleanup().includeProjects());
    reply(f.run([&] { return f.tools().toolScanJunk(args(R"({"include_projects":true})"), "Claude"); }));
    EXPECT_EQ(f.model->runner().agentActivity().front().detail, "Including project folders");
}

TEST(ListItemsTool, LimitsCountsAndFailures) {
    AgentFixture f(false);
    // Before any scan the tool scans first.
    JSON two = reply(f.run([&] { return f.tools().toolListItems(args(R"({"category_id":"caches","limit":2.9})"), "C"); }));
    // The limit of 2.9 is cut to 2, while total_items still counts the whole category, so the
    // agent can see that the list was shortened.
    EXPECT_EQ(two["items"]->array()->size(), 2u);
    EXPECT_EQ(num(two, "total_items"), 3);
    EXPECT_EQ(str(two, "category"), "caches");  // the name, which the fake makes its id
    EXPECT_EQ(str((*two["items"]->array())[0], "path"), "/h/c/a");
    // An item without a note carries the key with null; the key isn't left out.
    EXPECT_TRUE((*two["items"]->array())[0]["note"]->isNull());
    JSON one = reply(f.run([&] { return f.tools().toolListItems(args(R"({"category_id":"caches","limit":0})"), "C"); }));
    // A limit of 0 is raised to 1, so it doesn't give an empty list that could be taken for an
    // empty category.
    EXPECT_EQ(one["items"]->array()->size(), 1u);
    EXPECT_EQ(f.model->runner().agentActivity().front().detail, "caches");

    // The size is taken after the calls that worked. The two failures below must leave it
    // unchanged, since a call with bad arguments writes no line.
    const std::size_t lines = f.model->runner().agentActivity().size();
    EXPECT_EQ(failure(f.run([&] { return f.tools().toolListItems(args(R"({"category_id":"nope"})"), "C"); })),
              "No category nope. Run scan_junk and use one of its ids.");
    // The number 3 isn't turned into the text "3"; it fails in the sentence for a missing
    // argument.
    EXPECT_EQ(failure(f.run([&] { return f.tools().toolListItems(args(R"({"category_id":3})"), "C"); })),
              "category_id is required");
    EXPECT_EQ(f.model->runner().agentActivity().size(), lines);
}

// Puts a real folder and a real file under HOME, because the map tool tells folders from files on
// disk, and scripts what a walk of that folder finds. HOME has to be set, as a string can't be
// built from a null pointer. The downloads path is made from home, so home must stay declared
// first.
struct MapFixture : AgentFixture {
    std::string home = std::getenv("HOME");
    std::string downloads = home + "/Downloads";
    MapFixture() {
        std::filesystem::create_directories(downloads);
        std::ofstream(home + "/file.txt") << "x";
        agentEngine->walk = mapSummary(downloads, 5000, 3);
        // The root has no parent, and its two children, 4000 and 1000 bytes, add up to its 5000.
        agentEngine->nodes = {mapNode(0, std::nullopt, downloads, 5000),
                              mapNode(1, 0, downloads + "/big.iso", 4000, client::MapNodeKind::file),
                              mapNode(2, 0, downloads + "/kept", 1000)};
        // The engine refuses this folder, which is how can_trash comes out false for it in the
        // map.
        agentEngine->refused[downloads + "/kept"] = "It's protected";
    }
};

TEST(MapTool, MapsAFolderGivenWithATildeAndAFinalSlash) {
    MapFixture f;
    JSON map = reply(f.run([&] { return f.tools().toolMap(args(R"({"path":"~/Downloads/","top":500})"), "C"); }));
    // Tilde and final slash are gone before the path is used, so the reply and the engine see the
    // same spelling of the folder.
    EXPECT_EQ(str(map, "root"), f.downloads);
    EXPECT_EQ(f.agentEngine->walkedRoots.back(), f.downloads);
    const auto& items = *map["items"]->array();
    // The walk has three nodes, but the folder that was mapped isn't listed among its own items.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(str(items[0], "kind"), "file");
    EXPECT_EQ(*items[0]["can_trash"]->boolean(), true);
    EXPECT_EQ(*items[1]["can_trash"]->boolean(), false);
    // Counts an item's members, so that a field added or lost shows up here even where no other
    // check reads it.
    EXPECT_EQ(items[0].object()->size(), 8u);
    // The log shows the home folder as a tilde again, while the reply and the failure below spell
    // the path out.
    EXPECT_EQ(f.model->runner().agentActivity().front().detail, "~/Downloads");

    EXPECT_EQ(failure(f.run([&] { return f.tools().toolMap(args(R"({"path":"~/file.txt"})"), "C"); })),
              f.home + "/file.txt is not a folder");
}

TEST(MapTool, AFailedWalkFailsTheCallEvenAfterAnOlderWalkOfTheFolder) {
    MapFixture f;
    // This walk works and leaves a finished map of the same folder behind, which the failing call
    // must not hand out as its own result.
    reply(f.run([&] { return f.tools().toolMap(args(R"({"path":"~/Downloads"})"), "C"); }));
    f.agentEngine->walk = std::unexpected(client::CallError{client::KelvoError::Failed("disk gone")});
    std::string failed = failure(f.run([&] { return f.tools().toolMap(args(R"({"path":"~/Downloads"})"), "C"); }));
    EXPECT_TRUE(failed.starts_with("Couldn't read ~/Downloads: ")) << failed;
    // The agent and the person get the same sentence: the failure is also the model's error
    // message.
    EXPECT_EQ(f.model->errorMessage(), failed);
}

TEST(MapTool, AWalkAlreadyRunningIsNotWaitedFor) {
    MapFixture f;
    reply(f.run([&] { return f.tools().toolMap(args(R"({"path":"~/Downloads"})"), "C"); }));
    f.agentEngine->holdWalks();
    // The app starts a walk of the home folder that can't end until it is released. The calls
    // below must answer meanwhile, or the test would hang here.
    f.model->storageMap().scanMap(f.home);
    // The last finished walk was of the same folder: it is reported.
    JSON same = reply(f.run([&] { return f.tools().toolMap(args(R"({"path":"~/Downloads"})"), "C"); }));
    EXPECT_EQ(str(same, "root"), f.downloads);
    // The folder has to exist for the call to get past the check that it is one, and fail because
    // of the running walk.
    std::filesystem::create_directories(f.home + "/Other");
    // No finished walk covers this folder and the walk under way is of another one, so the call
    // fails at once.
    EXPECT_EQ(failure(f.run([&] { return f.tools().toolMap(args(R"({"path":"~/Other"})"), "C"); })),
              "Couldn't map " + f.home + "/Other");
    f.agentEngine->releaseWalks();
    ASSERT_TRUE(waitUntil([&] { return !f.model->storageMap().mapState().isScanning(); }));
}

TEST(LargeFilesTool, NeedsAWalkAndAsksForTheSmallestSize) {
    MapFixture f;
    EXPECT_EQ(failure(f.run([&] { return f.tools().toolLargeFiles(args("{}"), "C"); })),
              "Map a folder first with map_folder.");
    reply(f.run([&] { return f.tools().toolMap(args(R"({"path":"~/Downloads"})"), "C"); }));
    JSON files = reply(f.run([&] { return f.tools().toolLargeFiles(args(R"({"min_mb":0.5})"), "C"); }));
    // Without a limit 50 files are asked for, and half a megabyte is raised to one. The engine
    // gets the corrected values, not the agent's.
    EXPECT_EQ(f.agentEngine->largeFilesAsked, (std::pair<std::uint32_t, std::uint64_t>{50, 1'000'000}));
    EXPECT_EQ(files["files"]->array()->size(), 0u);
    EXPECT_EQ(f.model->runner().agentActivity().front().detail, "0 over 1 MB");
    reply(f.run([&] { return f.tools().toolLargeFiles(args(R"({"limit":1000})"), "C"); }));
    // The limit of 1000 is held to 200, and without min_mb the smallest size is 100 MB.
    EXPECT_EQ(f.agentEngine->largeFilesAsked, (std::pair<std::uint32_t, std::uint64_t>{200, 100'000'000}));
    // Counts the engine calls made on the main thread. It must stay 0, since a slow engine call
    // there would freeze the window.
    EXPECT_EQ(f.agentEngine->mainThreadCalls.load(), 0);
}

TEST(ProposeTool, TakesJunkItemsWithoutSizingThemAndPathsOnce) {
    AgentFixture f;
    f.agentEngine->sizes["/elsewhere/x"] = 9;
    JSON proposed = reply(f.run([&] {
        // The 7 is skipped and the final slash dropped. /h/c/a is named twice, by its path and
        // through its category, yet goes into the plan once.
        return f.tools().toolPropose(args(R"({"paths":["/h/c/a", 7, "/elsewhere/x/"],"category_ids":["caches"],
                                              "reason":"Old caches"})"),
                                     "Claude");
    }));
    EXPECT_EQ(str(proposed, "status"), "waiting_for_review");
    EXPECT_EQ(num(proposed, "items"), 3);
    // Only the path the junk scan doesn't know is sized; the scan has already measured the others.
    EXPECT_EQ(f.agentEngine->sized, (std::vector<std::string>{"/elsewhere/x"}));
    const auto& plan = *f.model->runner().reviewingPlan();
    EXPECT_EQ(plan.source, "mcp:Claude");
    EXPECT_EQ(plan.items.size(), 3u);
    EXPECT_EQ(f.model->runner().reviewingProposal()->reason, "Old caches");
    EXPECT_EQ(f.attention.requests, 1);
    // The total joins both sources: 9 bytes for the sized path and 300 for the junk items. The
    // sign marks it as an upper bound.
    EXPECT_EQ(f.model->runner().agentActivity().front().detail, "3 items · ≤309 bytes");
    EXPECT_EQ(f.agentEngine->mainThreadCalls.load(), 0);
}

TEST(ProposeTool, FailuresComeBeforeAnyPlan) {
    AgentFixture f;
    struct Case {
        const char* arguments;
        const char* sentence;
    };
    // The cases go from no usable argument, through an id the scan doesn't have, to a category
    // that exists but may not be proposed.
    for (auto [arguments, sentence] : std::vector<Case>{
             {R"({})", "Pass paths or category_ids."},
             {R"({"paths":"/h/c/a"})", "Pass paths or category_ids."},
             {R"({"category_ids":["nope"]})", "No category nope. Run scan_junk first."},
             {R"({"category_ids":["downloads"]})", "downloads is advice only; Kelvo doesn't move it."},
         })
        EXPECT_EQ(failure(f.run([&] { return f.tools().toolPropose(args(arguments), "C"); })), sentence) << arguments;
    // Arguments are checked before the engine is asked for a plan, so a refused call leaves
    // neither a plan nor a line in the log.
    EXPECT_EQ(f.agentEngine->plans.load(), 0);
    EXPECT_TRUE(f.model->runner().agentActivity().empty());
}

TEST(ProposeTool, ALockedLocationRefusesTheCallOnlyWithoutAccess) {
    AgentFixture f;
    std::string home = f.model->home();
    f.agentEngine->locked = {home + "/Library/Mail"};
    f.probes.access = FullDiskAccessStatus::notGranted;
    // Changing the probe isn't enough: the model keeps the access it last read until it is
    // refreshed.
    f.model->refreshSystem();
    // A path below a locked folder is refused in the folder's name, not its own, with the home
    // folder as a tilde.
    EXPECT_EQ(failure(f.run([&] { return f.tools().toolPropose(args(R"({"paths":["~/Library/Mail/x"]})"), "C"); })),
              "~/Library/Mail is protected by macOS. Ask the person to turn on Full Disk Access for Kelvo "
              "(Kelvo › Overview › Open Settings), then try again.");
    EXPECT_EQ(f.agentEngine->plans.load(), 0);
    // Mailbox begins with the same letters as Mail but isn't inside it. A plain prefix comparison
    // would refuse it.
    reply(f.run([&] { return f.tools().toolPropose(args(R"({"paths":["~/Library/Mailbox"]})"), "C"); }));
    f.probes.access = FullDiskAccessStatus::granted;
    f.model->refreshSystem();
    // The folder is still on the locked list; with access granted, the same path as before goes
    // through.
    reply(f.run([&] { return f.tools().toolPropose(args(R"({"paths":["~/Library/Mail/x"]})"), "C"); }));
}

TEST(ProposeTool, APlanWithNothingAcceptedIsNeverQueued) {
    AgentFixture f;
    f.agentEngine->refuse = true;
    JSON proposed = reply(f.run([&] { return f.tools().toolPropose(args(R"({"paths":["/h/c/a"]})"), "C"); }));
    EXPECT_EQ(str(proposed, "status"), "nothing_to_review");
    // The call itself succeeds, and the engine's reason for each refused path is passed on to the
    // agent.
    EXPECT_EQ(str((*proposed["refused"]->array())[0], "reason"), "It's outside your home folder");
    EXPECT_EQ(f.model->runner().waitingProposals(), 0u);
    EXPECT_EQ(f.attention.requests, 0);
    // Unlike a call with bad arguments, this one reached the engine, so it is logged, with nothing
    // in it.
    EXPECT_EQ(f.model->runner().agentActivity().front().detail, "0 items · 0 KB");
    // The reply carries a plan id, but a plan that never entered the queue isn't remembered, so
    // reading it fails like an unknown id.
    EXPECT_EQ(failure(f.run([&] {
                  return f.tools().toolReadPlan(JSON::pairs({{"plan_id", JSON(str(proposed, "plan_id"))}}), "C");
              })),
              "No plan with that id from this session of Kelvo.");
}

TEST(ProposalQueue, TwoProposalsDuringThePersonsOwnReviewWaitTheirTurn) {
    AgentFixture f;
    f.model->runner().review();
    // The review opens only once the engine has made its plan, so its id can't be read before this
    // wait.
    ASSERT_TRUE(waitUntil([&] { return f.model->runner().reviewingPlan().has_value(); }));
    const std::string own = f.model->runner().reviewingPlan()->id;
    JSON first = reply(f.run([&] { return f.tools().toolPropose(args(R"({"paths":["/h/c/a"]})"), "A"); }));
    JSON second = reply(f.run([&] { return f.tools().toolPropose(args(R"({"paths":["/h/c/b"]})"), "B"); }));
    // Both proposals ask for the person's attention, though neither can be shown yet.
    EXPECT_EQ(f.attention.requests, 2);
    // A proposal never replaces a review that is open; the plan under the person's eyes stays the
    // same.
    EXPECT_EQ(f.model->runner().reviewingPlan()->id, own);
    EXPECT_EQ(f.model->runner().waitingProposals(), 2u);
    JSON status = reply(f.run([&] { return f.tools().toolStatus("A"); }));
    EXPECT_EQ(num(status, "proposals_waiting"), 2);

    // Closing a review brings up the proposal that has waited longest: first A's, then B's.
    f.model->runner().closeReview(own);
    EXPECT_EQ(f.model->runner().reviewingPlan()->id, str(first, "plan_id"));
    f.model->runner().closeReview(str(first, "plan_id"));
    EXPECT_EQ(f.model->runner().reviewingPlan()->id, str(second, "plan_id"));
    // Closing an agent's plan without running it counts as declining it, and that gets its own
    // line.
    EXPECT_EQ(f.model->runner().agentActivity().front().action, "Declined");
}

TEST(ReadPlanTool, TheFourStatusesAndAnUnknownId) {
    AgentFixture f;
    auto read = [&](const std::string& id) {
        return f.run([&] { return f.tools().toolReadPlan(JSON::pairs({{"plan_id", JSON(id)}}), "C"); });
    };
    auto propose = [&](const char* path) {
        JSON proposed = reply(f.run([&] {
            return f.tools().toolPropose(JSON::pairs({{"paths", JSON::list({JSON(path)})}}), "C");
        }));
        return str(proposed, "plan_id");
    };
    std::string declined = propose("/h/c/a");
    JSON waiting = reply(read(declined));
    // Compares the whole text: while a plan waits, the reply has no note, error or result that
    // could be taken for an answer.
    EXPECT_EQ(waiting.text(), R"({"plan_id":")" + declined + R"(","status":"waiting_for_review"})");
    const std::size_t lines = f.model->runner().agentActivity().size();
    f.model->runner().closeReview(declined);
    EXPECT_EQ(str(reply(read(declined)), "status"), "declined");
    EXPECT_EQ(str(reply(read(declined)), "note"), "The person declined this plan. Don't propose it again unasked.");
    EXPECT_EQ(f.model->runner().agentActivity().size(), lines + 1);  // the decline's line; reading writes none

    std::string moved = propose("/h/c/b");
    // One item moved and one skipped, so a partly finished run still reads as moved_to_trash and
    // lists what was left behind.
    f.agentEngine->run = client::TrashReport{"batch-9", 1, 2048, {{"/h/c/gone", "It's gone"}}};
    // With the declined plan closed, the new proposal is already the one under review, so this
    // runs the plan whose id was just returned.
    f.model->runner().execute(*f.model->runner().reviewingPlan());
    // The run goes on in the background; its outcome can be read once the runner has stopped
    // working.
    ASSERT_TRUE(waitUntil([&] { return !f.model->runner().planWorking(); }));
    JSON done = reply(read(moved));
    EXPECT_EQ(str(done, "status"), "moved_to_trash");
    EXPECT_EQ(str(done, "batch_id"), "batch-9");
    EXPECT_EQ(num(done, "moved"), 1);
    EXPECT_EQ(str(done, "freed_up_to"), "≤2 KB");
    EXPECT_EQ(str((*done["skipped"]->array())[0], "reason"), "It's gone");

    std::string failed = propose("/h/l/a");
    f.agentEngine->run = std::unexpected(client::CallError{client::KelvoError::Failed("plan expired")});
    f.model->runner().execute(*f.model->runner().reviewingPlan());
    ASSERT_TRUE(waitUntil([&] { return !f.model->runner().planWorking(); }));
    JSON broke = reply(read(failed));
    EXPECT_EQ(str(broke, "status"), "failed");
    // The agent reads the same sentence the app shows as its error, not a second wording of it.
    EXPECT_EQ(str(broke, "error"), *f.model->errorMessage());

    EXPECT_EQ(failure(read("0123456789abcdef")), "No plan with that id from this session of Kelvo.");
    EXPECT_EQ(failure(f.run([&] { return f.tools().toolReadPlan(args(R"({"plan_id":5})"), "C"); })),
              "No plan with that id from this session of Kelvo.");
}

TEST(HistoryTools, ReadHistoryAndPutABatchBack) {
    AgentFixture f;
    client::HistoryBatch batch{"b1", 1'700'000'000, "mcp:Claude", 4096, {{"/h/a", "/t/a", 1}, {"/h/b", "/t/b", 1}}, {}, {}, 2};
    f.agentEngine->batches = {batch};
    JSON history = reply(f.run([&] { return f.tools().toolHistory("C"); }));
    const JSON& first = (*history["batches"]->array())[0];
    // The time is written in ISO form and the size as text. Comparing the whole object also fixes
    // the order of its keys, which is alphabetical.
    EXPECT_EQ(first.text(), R"({"at":"2023-11-14T22:13:20Z","batch_id":"b1","can_put_back":2,"items":2,"size":"4 KB","source":"mcp:Claude"})");

    // One file goes back and the other finds its place taken, so one of the two is still in the
    // Trash.
    f.agentEngine->putBack = client::RestoreResult{{"/h/a"}, {{"/h/b", "Its place is taken"}}};
    f.agentEngine->restorableAfter = 1;
    JSON restored = reply(f.run([&] { return f.tools().toolRestore(args(R"({"batch_id":"b1"})"), "C"); }));
    EXPECT_EQ(restored.text(), R"({"batch_id":"b1","still_in_trash":1})");
    // The put-back, a verb that changes the disk, shows the history it left.
    EXPECT_EQ(f.model->runner().history().size(), 1u);
    // The line counts the two items of the batch, not the one that made it back.
    EXPECT_EQ(f.model->runner().agentActivity().front().detail, "2 items");
    EXPECT_EQ(failure(f.run([&] { return f.tools().toolRestore(args(R"({"batch_id":"nope"})"), "C"); })),
              "No batch with that id in the last 30 days.");
    EXPECT_EQ(f.agentEngine->mainThreadCalls.load(), 0);
}

// Reading is all read_history does: the History page keeps the list it
// shows, older or newer than the engine's, until the app itself reads again.
TEST(HistoryTools, ReadHistoryLeavesTheAppsHistoryAsItWas) {
    AgentFixture f;
    client::HistoryBatch shown{"b0", 1'600'000'000, "app", 100, {{"/h/old", "/t/old", 1}}, {}, {}, 1};
    client::HistoryBatch newer{"b1", 1'700'000'000, "mcp:Claude", 4096, {{"/h/a", "/t/a", 1}}, {}, {}, 1};
    f.agentEngine->batches = {shown};
    f.model->runner().loadHistory();
    ASSERT_TRUE(waitUntil([&] { return !f.model->runner().history().empty(); }));
    // The count is taken after the app's own load has settled, so a later change could only come
    // from the tool.
    const int notified = f.model->registrar().notifications("history");

    f.agentEngine->batches = {newer, shown};
    JSON history = reply(f.run([&] { return f.tools().toolHistory("C"); }));
    EXPECT_EQ(history["batches"]->array()->size(), 2u);
    // The agent was given two batches, but the model still holds the one it loaded itself.
    EXPECT_EQ(f.model->runner().history(), std::vector<client::HistoryBatch>{shown});
    EXPECT_EQ(f.model->registrar().notifications("history"), notified) << "nobody is told of a change";
    EXPECT_EQ(f.model->runner().agentActivity().front().action, "Read history");
}

TEST(HistoryTools, WithoutAnEngineTheHistoryIsEmpty) {
    AgentFixture f(false);
    f.engineFails = true;
    // The model is built again after the switch is set, because the first one was made while the
    // engine still started.
    f.model = f.make();
    // Without an engine the history reads as an empty list, whereas a proposal, which needs the
    // engine to make a plan, fails.
    JSON history = reply(f.run([&] { return f.tools().toolHistory("C"); }));
    EXPECT_TRUE(history["batches"]->array()->empty());
    EXPECT_EQ(failure(f.run([&] { return f.tools().toolPropose(args(R"({"paths":["/x"]})"), "C"); })),
              "Kelvo's engine isn't running");
}

}  // namespace
}  // namespace kelvo::app
