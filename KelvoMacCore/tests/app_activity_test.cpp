/*
 * Checks that lastOpened answers from the source it is given, and that lastActivity returns the
 * newest modification time among five Library entries named after an identifier. The activity
 * tests build a Library folder below a scratch home and then set times by hand, always after
 * creating the entry, since creation stamps it with the present time.
 */
#include "KelvoMacCore/app_activity.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "test-support/scratch_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using maccore::Date;
using testing::ScratchDir;
using testing::write_file;

Date at(std::int64_t seconds) { return Date(std::chrono::seconds(seconds)); }

// Sets the modification time of the entry itself (a link is not followed).
void setModified(const fs::path& path, std::int64_t seconds) {
    // The first time is the access time, the second the modification time; both get the same
    // value.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(LastOpenedTest, ComesFromTheSourceAndThePlatformKnowsNone) {
    EXPECT_FALSE(app_leftovers::lastOpened("/Applications/Writer.app").has_value());

    // Records the path the source was asked about, to show that it arrives unchanged.
    std::string asked;
    const LastUsedSource recorded = [&](const std::string& path) -> std::optional<Date> {
        asked = path;
        return at(1'700'000'000);
    };
    EXPECT_EQ(app_leftovers::lastOpened("/Applications/Writer.app", recorded), at(1'700'000'000));
    EXPECT_EQ(asked, "/Applications/Writer.app");
    // An empty source must count as knowing nothing, not be called.
    EXPECT_FALSE(app_leftovers::lastOpened("/Applications/Writer.app", LastUsedSource{}).has_value());
}

class LastActivityTest : public ::testing::Test {
protected:
    // Only puts the path together; each test creates the folders it needs.
    fs::path library() const { return home / "Library"; }
    ScratchDir home;
};

TEST_F(LastActivityTest, NoIdentifierIsNothing) {
    EXPECT_FALSE(app_leftovers::lastActivity(std::nullopt, home.str()).has_value());
}

// The four missing candidates must be passed over without spoiling the answer from the one that
// exists.
TEST_F(LastActivityTest, OnlyTheCacheFolderExists) {
    fs::create_directories(library() / "Caches/com.example.writer");
    setModified(library() / "Caches/com.example.writer", 1'600'000'000);
    EXPECT_EQ(app_leftovers::lastActivity("com.example.writer", home.str()), at(1'600'000'000));
}

// The times lie 100 seconds apart, so the value returned shows which candidate was chosen.
TEST_F(LastActivityTest, TheLatestOfTheFiveCandidatesWins) {
    const std::pair<const char*, std::int64_t> candidates[] = {
        {"Preferences/com.example.writer.plist", 1'500'000'000},
        {"Saved Application State/com.example.writer.savedState", 1'500'000'100},
        {"Caches/com.example.writer", 1'500'000'200},
        {"HTTPStorages/com.example.writer", 1'500'000'300},
        {"Application Support/com.example.writer", 1'500'000'400},
    };
    for (const auto& [relative, seconds] : candidates) {
        write_file(library() / relative, "x");
        setModified(library() / relative, seconds);
    }
    // Something newer that is not a candidate does not count.
    write_file(library() / "Logs/com.example.writer", "x");
    // Newer than every candidate, so it would win if the search took in other Library folders.
    setModified(library() / "Logs/com.example.writer", 1'900'000'000);
    EXPECT_EQ(app_leftovers::lastActivity("com.example.writer", home.str()), at(1'500'000'400));

    // Each candidate in turn can be the latest.
    for (const auto& [relative, seconds] : candidates) {
        setModified(library() / relative, 1'800'000'000);
        EXPECT_EQ(app_leftovers::lastActivity("com.example.writer", home.str()), at(1'800'000'000)) << relative;
        // Puts the candidate back to its old time. Otherwise its 1'800'000'000 would stay the
        // maximum, and a later candidate that was being ignored would go unnoticed.
        setModified(library() / relative, seconds);
    }
}

// The target is the newer of the two, so following the link would give 1'900'000'000 instead of
// 1'400'000'000.
TEST_F(LastActivityTest, ALinkIsDatedByItselfNotItsTarget) {
    write_file(home / "target", "x");
    setModified(home / "target", 1'900'000'000);
    fs::create_directories(library() / "Caches");
    fs::create_symlink(home / "target", library() / "Caches/com.example.writer");
    setModified(library() / "Caches/com.example.writer", 1'400'000'000);
    EXPECT_EQ(app_leftovers::lastActivity("com.example.writer", home.str()), at(1'400'000'000));
}

// An identifier comes from the app's own files: one that does not name a
// single entry must not date a whole Library folder or a place outside it.
TEST_F(LastActivityTest, AnIdentifierThatIsNotOneNameFindsNothing) {
    for (const char* folder : {"Preferences", "Saved Application State", "Caches", "HTTPStorages",
                               "Application Support"}) {
        // The folders have to exist, or the test would prove little: an empty identifier or "."
        // joined to Caches leads to Caches itself, which has a date to find.
        fs::create_directories(library() / folder);
    }
    // Gives "../../outside" something real to reach: from Library/Caches it leads to this folder
    // in the scratch home.
    write_file(home / "outside/x.plist", "x");
    for (const char* id : {"", ".", "..", "../../outside", "com.example/x", "com..example"}) {
        EXPECT_FALSE(app_leftovers::lastActivity(std::string(id), home.str()).has_value()) << "identifier " << id;
    }
}

}  // namespace
}  // namespace kelvo
