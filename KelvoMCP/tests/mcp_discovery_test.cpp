/*
 * Checks the small JSON record through which a running server tells its port, token, process id
 * and version, or why it failed to start. Records are written to scratch folders and read back,
 * and hand-made files show what the reader refuses. Reading gives either a complete record or
 * nothing, so a caller never sees one that is half filled. The tests also fix how the file is
 * handled: its mode, its default place, and what happens when something else stands at its path.
 */
#include "KelvoMCP/mcp_discovery.h"
#include "test-support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace kelvo::mcp {
namespace {

using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

// The ranges follow the field types: a port must fit 16 bits and a pid a signed 32-bit integer, so
// -2147483648 is read and 2147483648 is not. Unknown members are ignored. The failure member may
// be absent, but when present it must be a string.
TEST(MCPDiscoveryTest, ReadsOnlyCompleteWellTypedRecords) {
    ScratchDir scratch;
    const struct {
        const char* contents;  // nullptr: no file
        bool readable;
    } cases[] = {
        {R"({"port":47320,"token":"abc","pid":12,"version":"1.0","extra":[1]})", true},
        {R"({"port":65535,"token":"","pid":-2147483648,"version":""})", true},
        {nullptr, false},
        {"", false},
        {"not json", false},
        {R"({"port":47320,"token":"abc","pid":12})", false},
        {R"({"port":70000,"token":"abc","pid":12,"version":"1"})", false},
        {R"({"port":"47320","token":"abc","pid":12,"version":"1"})", false},
        {R"({"port":-1,"token":"abc","pid":12,"version":"1"})", false},
        {R"({"port":47320.5,"token":"abc","pid":12,"version":"1"})", false},
        {R"({"port":47320,"token":7,"pid":12,"version":"1"})", false},
        {R"({"port":47320,"token":"abc","pid":2147483648,"version":"1"})", false},
        {R"([47320,"abc",12,"1"])", false},
        {R"({"port":0,"token":"","pid":12,"version":"1","failure":"no port"})", true},
        {R"({"port":0,"token":"","pid":12,"version":"1","failure":5})", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new file name for each case keeps an earlier record from being found by the case that
        // has no file.
        const auto path = scratch / ("mcp" + std::to_string(n++) + ".json");
        if (c.contents) write_file(path, c.contents);
        EXPECT_EQ(MCPDiscovery::read(path).has_value(), c.readable) << (c.contents ? c.contents : "no file");
    }
    EXPECT_FALSE(MCPDiscovery::read(scratch.path()).has_value());  // a folder
}

TEST(MCPDiscoveryTest, AFailedStartIsRecordedWithItsReason) {
    ScratchDir scratch;
    const MCPDiscovery failed = MCPDiscovery::failedStart("Kelvo's MCP server couldn't listen on 127.0.0.1: x", "1.0");
    ASSERT_TRUE(failed.write(scratch / "mcp.json"));
    EXPECT_EQ(MCPDiscovery::read(scratch / "mcp.json"), failed);
    // A failed start still names the process that tried, while port 0 and an empty token leave
    // nothing to connect to.
    EXPECT_EQ(failed.pid, ::getpid());
    EXPECT_EQ(failed.port, 0);
    EXPECT_FALSE(MCPDiscovery::read(scratch / "mcp.json")->token.size());
    const MCPDiscovery running{47320, "abc", 12, "1.0"};
    EXPECT_FALSE(running.encoded()["failure"]) << "a running server's record has no failure member";
}

// A FIFO, folder or link at the path is not read: opening a FIFO would wait
// for a writer for good. Writing replaces whatever stands there.
TEST(MCPDiscoveryTest, SomethingOtherThanAFileIsNotReadAndWritingReplacesIt) {
    ScratchDir scratch;
    const MCPDiscovery record{47320, "abc", 12, "1.0"};
    // The link case points at this complete record, so a refusal there can only be due to the link
    // itself.
    ASSERT_TRUE(record.write(scratch / "real.json"));
    const struct {
        const char* name;
        void (*make)(const std::filesystem::path&, const std::filesystem::path&);
    } cases[] = {
        {"fifo.json", [](const auto& p, const auto&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"folder.json", [](const auto& p, const auto&) { std::filesystem::create_directory(p); }},
        {"link.json", [](const auto& p, const auto& real) { std::filesystem::create_symlink(real, p); }},
    };
    for (const auto& c : cases) {
        const auto path = scratch / c.name;
        c.make(path, scratch / "real.json");
        ::alarm(20);  // a hang in open ends the run instead of holding it
        EXPECT_FALSE(MCPDiscovery::read(path).has_value()) << c.name;
        ::alarm(0);
    }
    // The FIFO is replaced and not opened for writing, which would wait for a reader; the record
    // then reads back as a plain file.
    ASSERT_TRUE(record.write(scratch / "fifo.json"));
    EXPECT_EQ(MCPDiscovery::read(scratch / "fifo.json"), record);
}

TEST(MCPDiscoveryTest, WrittenRecordReadsBackEqualWithMode0600) {
    ScratchDir scratch;
    const MCPDiscovery record{47321, std::string(64, 'a'), 4242, "1.0 (7)"};
    const auto path = scratch / "mcp.json";
    ASSERT_TRUE(record.write(path));
    EXPECT_EQ(MCPDiscovery::read(path), record);
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The file holds the token, so only its owner may read or write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The exact bytes are compared: compact, keys sorted, and no failure member for a running
    // server.
    EXPECT_EQ(kelvo::testing::read_file(path),
              R"({"pid":4242,"port":47321,"token":")" + std::string(64, 'a') + "\",\"version\":\"1.0 (7)\"}");
}

TEST(MCPDiscoveryTest, DefaultURLIsInTheDataFolder) {
    const auto url = MCPDiscovery::defaultURL();
    ASSERT_TRUE(url);
    // The test run must set XDG_DATA_HOME, because a path cannot be made from the null that getenv
    // returns for an unset name.
    EXPECT_EQ(*url, std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Kelvo" / "mcp.json");
}

}  // namespace
}  // namespace kelvo::mcp
