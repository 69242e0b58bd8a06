/*
 * Checks how the ignore list is stored: the exact JSON that encode_settings writes, what
 * decode_settings accepts, and how an engine reads the file at creation and rewrites it when the
 * list changes. The fixture opens engines over one data folder, so a second open() shows what
 * really reached the disk. At start, settings that are malformed or not a plain file of sensible
 * size give an empty list and stay as they are; a later write to a name that is no regular file
 * fails. A last test covers creation without a usable HOME.
 */
#include "engine/journal/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "engine/engine.h"
#include "engine/fs/file_io.h"
#include "engine/trash/system_trash.h"
#include "test-support/scratch_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::read_file;
using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

TEST(Settings, EncodedByteForByte) {
    EXPECT_EQ(*encode_settings({}), "{\n  \"ignored\": []\n}");
    EXPECT_EQ(*encode_settings({{"/a", "/b c"}}), "{\n  \"ignored\": [\n    \"/a\",\n    \"/b c\"\n  ]\n}");
    // The quote, backslash, control byte 1 and newline are escaped, while the two UTF-8 bytes of
    // the accented letter pass through unchanged.
    EXPECT_EQ(*encode_settings({{"/q\"\\\x01\n\xC3\xA9"}}), "{\n  \"ignored\": [\n    \"/q\\\"\\\\\\u0001\\n\xC3\xA9\"\n  ]\n}");
    EXPECT_EQ(*encode_settings({{"/bad\xFF" "cache"}}), "{\n  \"ignored\": [\n    \"/bad\\u0000ffcache\"\n  ]\n}");
    // Decoding turns the mark back into the one byte. No real path can contain a zero byte, so the
    // mark cannot clash with a path's own text.
    EXPECT_EQ(decode_settings(*encode_settings({{"/bad\xFF" "cache", "/ok"}})), (Settings{{"/bad\xFF" "cache", "/ok"}}));
}

TEST(Settings, DecodingAcceptsWhatTheFileAllows) {
    using List = std::vector<std::string>;
    // nullopt means the whole text must be refused; an empty list means valid text with nothing
    // ignored.
    struct Case { const char* text; std::optional<List> ignored; };
    // Other keys are skipped, even when doubled or when they hold an `ignored` of their own; only
    // a second `ignored` at the top level is an error. The outer array form gives the fields by
    // position, so its first element is the list.
    const Case cases[] = {
        {"{}", List{}},
        {"  {\"ignored\": [\"/a\"], \"other\": {\"x\": [1, 2]}}\n", List{"/a"}},
        {"{\"other\": 1, \"other\": 2, \"ignored\": []}", List{}},
        {"{\"x\": {\"ignored\": 1, \"ignored\": 2}, \"ignored\": [\"/a\"]}", List{"/a"}},
        {"[[\"/a\", \"/b\"]]", List{"/a", "/b"}},
        {"{\"ignored\": [\"/a\"], \"ignored\": [\"/b\"]}", std::nullopt},
        {"{\"ignored\": []} x", std::nullopt},
        {"{\"ignored\": [1]}", std::nullopt},
        {"{\"ignored\": \"/a\"}", std::nullopt},
        {"{\"ignored\": [", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_settings(c.text);
        ASSERT_EQ(decoded.has_value(), c.ignored.has_value()) << c.text;
        if (decoded) {
            EXPECT_EQ(decoded->ignored, *c.ignored) << c.text;
        }
    }
}

class EngineSettings : public ::testing::Test {
protected:
    ScratchDir dir;
    // Neither parent exists yet, so creating an engine has to make the whole chain.
    std::string data = (dir / "deep" / "data" / "Kelvo").string();

    // Each call builds a new engine on the same data folder, which reads the settings file afresh.
    std::unique_ptr<Engine> open() {
        auto engine = Engine::create((dir / "home").string(), data, std::make_unique<trash::SystemTrash>());
        EXPECT_TRUE(engine) << engine.error().message;
        return std::move(*engine);
    }
    std::string settings_text() { return read_file(fs::path(data) / "settings.json"); }
};

TEST_F(EngineSettings, CreatesTheDataFolderWithItsParents) {
    auto engine = open();
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(engine->ignored().empty());
    EXPECT_FALSE(fs::exists(fs::path(data) / "settings.json"));  // nothing written until a change
    EXPECT_TRUE(open());  // an existing folder is fine
}

TEST_F(EngineSettings, ADataFolderThatCannotBeMadeFails) {
    write_file(dir / "file", "x");
    // The parent is a regular file, so making a folder below it fails with error 20.
    auto engine = Engine::create("/h", (dir / "file" / "Kelvo").string(), std::make_unique<trash::SystemTrash>());
    ASSERT_FALSE(engine);
    EXPECT_EQ(engine.error().message, "Not a directory (os error 20)");
}

TEST_F(EngineSettings, IgnoringReplacesComponentEqualEntriesAndRewritesTheFile) {
    auto engine = open();
    ASSERT_TRUE(engine->set_ignored("/x/a", true));
    ASSERT_TRUE(engine->set_ignored("/x/b", true));
    ASSERT_TRUE(engine->set_ignored("/x/a/", true));  // same entry: moved to the end in its new form
    EXPECT_EQ(engine->ignored(), (std::vector<std::string>{"/x/b", "/x/a/"}));
    EXPECT_EQ(settings_text(), "{\n  \"ignored\": [\n    \"/x/b\",\n    \"/x/a/\"\n  ]\n}");

    // The doubled slash still matches `/x/b`. Removing a path that is not listed, as in the next
    // call, succeeds and changes nothing.
    ASSERT_TRUE(engine->set_ignored("/x//b", false));
    ASSERT_TRUE(engine->set_ignored("/not/listed", false));
    EXPECT_EQ(settings_text(), "{\n  \"ignored\": [\n    \"/x/a/\"\n  ]\n}");

    // Read back only by a new engine.
    EXPECT_EQ(open()->ignored(), (std::vector<std::string>{"/x/a/"}));
}

TEST_F(EngineSettings, APathThatIsNotUtf8IsKeptByteForByte) {
    // This engine is gone at the end of the statement, so the next one can know the path only from
    // the file.
    ASSERT_TRUE(open()->set_ignored("/bad\xFF", true));
    EXPECT_EQ(open()->ignored(), (std::vector<std::string>{"/bad\xFF"}));
}

TEST_F(EngineSettings, MalformedFileGivesDefaultsAndStaysUntouched) {
    // One entry of the wrong type spoils the whole file; it is not just dropped from the list.
    write_file(fs::path(data) / "settings.json", "{\"ignored\": [42]}");
    EXPECT_TRUE(open()->ignored().empty());
    EXPECT_EQ(settings_text(), "{\"ignored\": [42]}");
}

// Data files that are no regular file are refused at once, never waited on
// or written through: a FIFO (no reader would ever come), a link elsewhere.
TEST_F(EngineSettings, DataFilesThatAreNoRegularFileAreRefusedWithoutWaiting) {
    auto engine = open();
    const fs::path settings = fs::path(data) / "settings.json";
    const fs::path elsewhere = dir / "elsewhere.json";
    write_file(elsewhere, "untouched");
    for (const bool fifo : {true, false}) {
        // Clears what the round before planted, as neither mkfifo nor create_symlink replaces an
        // existing name.
        fs::remove(settings);
        if (fifo) {
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        } else {
            fs::create_symlink(elsewhere, settings);
        }
        const auto result = engine->set_ignored("/x", true);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "not a regular file");
    }
    EXPECT_EQ(read_file(elsewhere), "untouched");

    // The journal's appends too.
    const fs::path journal = fs::path(data) / "journal.jsonl";
    ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
    // Calls the append helper directly, without an engine in between.
    EXPECT_EQ(append_line_synced(journal.string(), "{}\n").error().message, "not a regular file");
}

// Read at start without following a link or reading without end: a link
// (to a file elsewhere or to /dev/zero) and a file beyond the cap give the
// defaults, and the name is left as it is.
TEST_F(EngineSettings, OnlyARegularFileOfSensibleSizeIsReadAtStart) {
    const fs::path settings = fs::path(data) / "settings.json";
    const fs::path elsewhere = dir / "elsewhere.json";
    // Valid settings with one entry: if the link were followed, `/x` would show up in the ignored
    // list.
    write_file(elsewhere, "{\"ignored\": [\"/x\"]}");
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a link to settings elsewhere", [&] { fs::create_symlink(elsewhere, settings); }},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", settings); }},
        {"a file beyond the cap",
         [&] {
             write_file(settings, "{\"ignored\": [\"/x\"]}");
             // One byte over the cap is enough.
             fs::resize_file(settings, kMaxSettingsBytes + 1);  // sparse, trailing zero bytes
         }},
    };
    // Creates the data folder, so that the cases have a place to plant their files.
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(settings);
        c.plant();
        EXPECT_TRUE(open()->ignored().empty());
    }
}

TEST(EngineForCurrentUser, NeedsHome) {
    ScratchDir dir;
    // Copied into a string, because the pointer from getenv may no longer hold once the
    // environment changes.
    const std::string saved = std::getenv("HOME");
    // Null stands for an unset HOME. Unset and empty must give the same error.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        if (value) ::setenv("HOME", value, 1); else ::unsetenv("HOME");
        const auto engine = Engine::for_current_user((dir / "data").string());
        ASSERT_FALSE(engine);
        EXPECT_EQ(engine.error().message, "HOME is not set");
    }
    ::setenv("HOME", saved.c_str(), 1);
    const auto engine = Engine::for_current_user((dir / "data").string());
    ASSERT_TRUE(engine);
    EXPECT_EQ((*engine)->home(), saved);
}

}  // namespace
}  // namespace kelvo
