// The assistant's chats: the thread file's form and all-or-nothing reading,
// the chat operations and where they leave the current chat.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "KelvoMCP/json.h"
#include "KelvoMacApp/model/sidekick/sidekick.h"
#include "KelvoMacApp/model/sidekick/thread_codec.h"
#include "KelvoMacApp/model/sidekick/thread_file.h"
#include "platform/desktop/fakes/fake_clock.h"
#include "platform/desktop/fakes/memory_defaults.h"

namespace kelvo::app {
namespace {

namespace fs = std::filesystem;
using Role = SidekickMessage::Role;

// Binary mode keeps every byte as stored, so whole files can be compared. A path that can't be
// opened gives an empty string and no error, which then fails a comparison with real contents.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the folder first because the fixture starts with it removed. The stream is a temporary and
// closes at the end of its statement, so the bytes are in the file before a test calls make().
void writeAll(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test works in a folder named after itself, so tests can't see each other's chats. The
// defaults and the clock belong to the fixture and outlive a Sidekick that a test holds in a local
// variable.
class SidekickChats : public ::testing::Test {
protected:
    // folder_ must stay declared before file_, which is built from it. XDG_DATA_HOME has to be
    // set, since a null from getenv can't become a path. The folder is removed and not made again,
    // so a test that plants no file also shows that the first save creates it.
    SidekickChats() : folder_(fs::path(std::getenv("XDG_DATA_HOME")) / "chats" / testName()), file_(folder_ / "sidekick-threads.json") {
        fs::remove_all(folder_);
    }
    // current_test_info() is null outside a running test. The fixture is constructed within one,
    // so the name is there already.
    static std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    // The chats are read while the object is made, so a test must put its file in place before
    // this call.
    std::unique_ptr<Sidekick> make() { return std::make_unique<Sidekick>(defaults_, clock_, file_.string()); }

    platform::MemoryDefaults defaults_;
    platform::FakeClock clock_;
    fs::path folder_;
    fs::path file_;
};

// One chat object as the file holds it, with `extra` members added.
std::string chat(std::string_view id, double updatedAt, std::string_view extra = "", std::string_view provider = "ollama") {
    // `extra` is placed straight after the number and so has to begin with its own comma.
    // to_string writes six decimals: 10 becomes 10.000000, still a valid JSON number.
    return std::string(R"({"id":")") + std::string(id) + R"(","title":"T","provider":")" + std::string(provider) +
           R"(","messages":[{"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","role":"user","text":"hi"}],"updatedAt":)" +
           std::to_string(updatedAt) + std::string(extra) + "}";
}
// kB alone is in lower case, so a test can tell whether ids are brought to upper case or merely
// copied.
constexpr std::string_view kA = "AAAAAAAA-0000-4000-8000-000000000001";
constexpr std::string_view kB = "bbbbbbbb-0000-4000-8000-000000000002";
constexpr std::string_view kC = "CCCCCCCC-0000-4000-8000-000000000003";

TEST_F(SidekickChats, FirstStartHasNothing) {
    auto sidekick = make();
    EXPECT_TRUE(sidekick->threads().empty());
    EXPECT_EQ(sidekick->current(), nullptr);
    EXPECT_EQ(sidekick->defaultProvider(), SidekickProvider::apple);
    EXPECT_FALSE(sidekick->working());
    // Starting writes neither an empty chats file nor a setting; the first change does that.
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_EQ(defaults_.writes, 0);
}

TEST_F(SidekickChats, LoadsNewestFirstAndKeepsFileOrderForEqualTimes) {
    // Times 10, 30 and 30 must come out as kB, kC, kA: newest first, with kB before kC only
    // because the file has them so. kB also carries a null model and an unknown member, and
    // neither may spoil the reading.
    writeAll(file_, "[" + chat(kA, 10) + "," + chat(kB, 30, R"(,"model":null,"extra":[1])") + "," +
                        chat(kC, 30, R"(,"sessionID":"s-1","model":"llama")") + "]");
    auto sidekick = make();
    ASSERT_EQ(sidekick->threads().size(), 3u);
    // The file holds this id in lower case.
    EXPECT_EQ(sidekick->threads()[0].id.uuidString(), "BBBBBBBB-0000-4000-8000-000000000002");
    EXPECT_EQ(sidekick->threads()[1].id.uuidString(), kC);
    EXPECT_EQ(sidekick->threads()[2].id.uuidString(), kA);
    // A null model reads the same as a missing one.
    EXPECT_EQ(sidekick->threads()[0].model, std::nullopt);
    EXPECT_EQ(sidekick->threads()[1].model, "llama");
    EXPECT_EQ(sidekick->threads()[1].sessionID, "s-1");
    // After loading, the newest chat is current.
    EXPECT_EQ(sidekick->currentID(), sidekick->threads()[0].id);
}

TEST(ThreadCodec, OneUnreadableChatOrLineMakesTheWholeFileUnreadable) {
    // Used in some of the broken texts as a readable neighbour: a reader that skipped just the bad
    // chat would still return this one, and the test would catch it.
    const std::string good = chat(kA, 10);
    std::vector<std::string> bad{
        "[" + good + "," + chat(kB, 1, "", "skynet") + "]",                                   // unknown provider
        "[" + good + R"(,{"id":"x","title":"T","provider":"apple","messages":[],"updatedAt":1}])",  // bad id
        R"([{"id":"AAAAAAAA-0000-4000-8000-000000000001","provider":"apple","messages":[],"updatedAt":1}])",  // no title
        R"([{"id":"AAAAAAAA-0000-4000-8000-000000000001","title":"T","provider":"apple","messages":[{"id":"AAAAAAAA-0000-4000-8000-000000000001","role":"robot","text":""}],"updatedAt":1}])",
        R"([{"id":"AAAAAAAA-0000-4000-8000-000000000001","title":"T","provider":"apple","messages":[],"updatedAt":null}])",
        R"({"chats":[]})",
        "[" + good,
    };
    // Shows that the good chat decodes by itself, so the failures below come from the one defect
    // in each text.
    EXPECT_TRUE(thread_codec::decode("[" + good + "]"));
    for (const auto& text : bad) EXPECT_FALSE(thread_codec::decode(text)) << text;
}

TEST(ThreadCodec, WritesCompactUpperCaseIdsAndSecondsSince2001) {
    SidekickThread thread{.id = *kit::UUID::parse(kB),
                          .title = "Ünïcode \"quoted\"",
                          .provider = SidekickProvider::claude,
                          .model = std::nullopt,
                          .messages = {{.id = *kit::UUID::parse(kA), .role = Role::step, .text = "Scanned"}},
                          .sessionID = "abc",
                          .updatedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(978'307'210'500))};
    const std::string text = thread_codec::encode({thread});
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // Neither the title nor the message holds a colon followed by a space, so a match could only
    // be spacing between a name and its value.
    EXPECT_EQ(text.find(": "), std::string::npos);
    EXPECT_NE(text.find(R"("id":"BBBBBBBB-0000-4000-8000-000000000002")"), std::string::npos);
    // The format counts from 978,307,200 seconds after the Unix epoch. 978,307,210,500 ms less
    // 978,307,200,000 ms leaves 10,500 ms, written as 10.5.
    EXPECT_NE(text.find(R"("updatedAt":10.5)"), std::string::npos);
    // An unset model is left out rather than written as null.
    EXPECT_EQ(text.find("\"model\""), std::string::npos);
    auto back = thread_codec::decode(text);
    ASSERT_TRUE(back);
    // The whole chat must survive the round trip, with its escaped quotes, multi-byte letters and
    // half second.
    EXPECT_EQ(back->front(), thread);
}

TEST_F(SidekickChats, NewThreadsGoFirstAndReachTheFile) {
    defaults_.values["Kelvo.Sidekick.Provider"] = "codex";
    defaults_.values["Kelvo.Sidekick.Model.codex"] = "o3";
    auto sidekick = make();
    // Without an argument the new chat takes the stored default provider and the model saved for
    // that provider.
    auto first = sidekick->newThread();
    clock_.advance(std::chrono::seconds(5));
    auto second = sidekick->newThread(SidekickProvider::ollama);
    ASSERT_EQ(sidekick->threads().size(), 2u);
    EXPECT_EQ(sidekick->threads()[0].id, second);
    EXPECT_EQ(sidekick->currentID(), second);
    EXPECT_EQ(sidekick->threads()[1].title, "New chat");
    EXPECT_EQ(sidekick->threads()[1].provider, SidekickProvider::codex);
    EXPECT_EQ(sidekick->threads()[1].model, "o3");
    // Naming a provider for one chat leaves the default as it was.
    EXPECT_EQ(sidekick->defaultProvider(), SidekickProvider::codex);

    // Nothing asks for a save here: newThread() has written the file by the time it returns.
    auto stored = thread_codec::decode(readAll(file_));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ(stored->at(1).id, first);
    // The mask drops the set-id and sticky bits. What stays must be exactly 0600 for the file and
    // 0700 for its folder.
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(folder_).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(SidekickChats, SetProviderChangesAnEmptyChatAndOtherwiseMakesOne) {
    defaults_.values["Kelvo.Sidekick.Model.lmstudio"] = "qwen";
    auto sidekick = make();
    auto id = sidekick->newThread();
    // The chat has no messages yet, so it is changed in place and takes the new provider's saved
    // model. The choice also becomes the stored default.
    sidekick->setProvider(SidekickProvider::lmstudio);
    ASSERT_EQ(sidekick->threads().size(), 1u);
    EXPECT_EQ(sidekick->current()->provider, SidekickProvider::lmstudio);
    EXPECT_EQ(sidekick->current()->model, "qwen");
    EXPECT_EQ(defaults_.values["Kelvo.Sidekick.Provider"], "lmstudio");

    // One message is enough to make the chat count as used, so the next change of provider puts a
    // new chat first.
    sidekick->append(id, SidekickMessage::make(Role::user, "hello"));
    sidekick->setProvider(SidekickProvider::claude);
    ASSERT_EQ(sidekick->threads().size(), 2u);
    EXPECT_EQ(sidekick->threads()[0].provider, SidekickProvider::claude);
    EXPECT_EQ(sidekick->currentID(), sidekick->threads()[0].id);
}

TEST_F(SidekickChats, DeletingMovesTheCurrentChatOnlyWhenItWasCurrent) {
    auto sidekick = make();
    auto a = sidekick->newThread();
    auto b = sidekick->newThread();
    auto c = sidekick->newThread();  // list: c, b, a; current c
    // Deleting a chat that isn't current leaves the selection alone. Deleting c from c, b then
    // moves it to b, and deleting the last chat leaves none and an empty array in the file.
    sidekick->deleteThread(a);
    EXPECT_EQ(sidekick->currentID(), c);
    sidekick->deleteThread(c);
    EXPECT_EQ(sidekick->currentID(), b);
    sidekick->deleteThread(b);
    EXPECT_EQ(sidekick->current(), nullptr);
    EXPECT_EQ(readAll(file_), "[]");
}

TEST_F(SidekickChats, UpdateStampsTheChatWithoutMovingOrSavingIt) {
    auto sidekick = make();
    auto older = sidekick->newThread();
    sidekick->newThread();
    const std::string saved = readAll(file_);
    clock_.advance(std::chrono::hours(1));
    sidekick->append(older, SidekickMessage::make(Role::user, "later"));
    // The older chat now has the later time but keeps its place, since sorting by time belongs to
    // loading. The text saved before must also stay as it was.
    EXPECT_EQ(sidekick->threads()[1].id, older);
    EXPECT_EQ(sidekick->threads()[1].updatedAt, clock_.now());
    EXPECT_EQ(readAll(file_), saved);
    sidekick->append(*kit::UUID::parse(kA), SidekickMessage::make(Role::user, "nobody"));  // no such chat
    EXPECT_EQ(sidekick->threads()[1].messages.size(), 1u);
}

TEST_F(SidekickChats, AnUnreadableFileIsKeptAsideBeforeTheFirstSave) {
    const std::string broken = "[" + chat(kA, 10) + "," + chat(kB, 1, "", "skynet") + "]";
    writeAll(file_, broken);
    {
        auto sidekick = make();
        EXPECT_TRUE(sidekick->threads().empty());
        EXPECT_EQ(readAll(file_), broken);  // untouched at start
        // Set after the start, so the stamp in the kept file's name proves to be the time of the
        // first save, not of the reading.
        clock_.set(std::chrono::system_clock::time_point(std::chrono::seconds(1'797'477'300)));  // 2026-12-17 03:15:00 UTC
        sidekick->newThread();
        sidekick->newThread();
    }
    const fs::path kept = folder_ / "sidekick-threads.json.unreadable-20261217T031500Z";
    EXPECT_EQ(readAll(kept), broken);
    auto stored = thread_codec::decode(readAll(file_));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 2u);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
    EXPECT_EQ(files, 2);  // the second save keeps nothing aside again
}

TEST_F(SidekickChats, AnOddFileUnderTheNameIsSetAsideUnreadAndNeverBlocksTheStart) {
    const std::string linkedChats = "[" + chat(kA, 10) + "]";
    const struct {
        // `what` names the case in a failure message; `plant` puts the odd entry at the given path
        // in a fresh folder.
        const char* what;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"a link to chats elsewhere",
         [&](const fs::path& file) {
             // The target holds perfectly readable chats, so the empty list below shows that the
             // link itself is refused, not its contents.
             writeAll(file.parent_path() / "elsewhere.json", linkedChats);
             fs::create_symlink(file.parent_path() / "elsewhere.json", file);
         }},
        {"a file beyond the size cap",
         [](const fs::path& file) {
             std::ofstream(file) << "[";
             fs::resize_file(file, ThreadFile::kMaxBytes + 1);  // sparse: nothing is written
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case saves at the same clock time and so uses the same kept name; the folder has to
        // be emptied between them.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        c.plant(file_);
        // A plain read would wait for a writer on the FIFO and never reach an end on /dev/zero, so
        // returning from here at all is part of the test.
        auto sidekick = make();
        EXPECT_TRUE(sidekick->threads().empty());
        clock_.set(std::chrono::system_clock::time_point(std::chrono::seconds(1'797'477'300)));  // 2026-12-17 03:15:00 UTC
        sidekick->newThread();
        // symlink_status looks at the entry itself. Following a link would let one left in place
        // pass for the regular file that must replace it.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
        auto stored = thread_codec::decode(readAll(file_));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->size(), 1u);
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder_ / "sidekick-threads.json.unreadable-20261217T031500Z")));
        // Only the case with linked chats makes this file, and saving must not have written
        // through the link into it.
        if (fs::exists(folder_ / "elsewhere.json")) {
            EXPECT_EQ(readAll(folder_ / "elsewhere.json"), linkedChats);
        }
    }
}

}  // namespace
}  // namespace kelvo::app
