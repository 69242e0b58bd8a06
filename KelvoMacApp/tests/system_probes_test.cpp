// Disk capacities, the snapshot count and the Full Disk Access stand-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "KelvoMacApp/model/disk_probe.h"
#include "KelvoMacApp/model/full_disk_access.h"
#include "KelvoMacApp/model/snapshot_count.h"

namespace kelvo::app {
namespace {

// Checks three system probes, feeding fixed figures or text to their parsing functions and then
// running them against the real disk, small shell scripts or an environment variable. Absent
// results are kept apart from zero: a probe that cannot answer gives nullopt, while one that finds
// nothing gives 0.
TEST(DiskProbe, MissingOrNegativeFiguresFallBack) {
    EXPECT_EQ(diskInfoFrom(std::nullopt, 1, 1), std::nullopt);
    EXPECT_EQ(diskInfoFrom(100, std::nullopt, std::nullopt), (DiskInfo{100, 0, 0, {}}));
    // With no third figure the second stands in, so 40 appears twice; negative figures become 0.
    EXPECT_EQ(diskInfoFrom(100, 40, std::nullopt), (DiskInfo{100, 40, 40, {}}));
    EXPECT_EQ(diskInfoFrom(100, -5, -1), (DiskInfo{100, 0, 0, {}}));
    auto root = readDiskInfo("/");
    ASSERT_TRUE(root);
    EXPECT_GT(root->total, 0u);
    EXPECT_EQ(root->availableForImportant, root->available);
}

// The temporary stream closes at the end of its statement, so the script is complete before it is
// made executable and run.
std::string tool(const std::string& name, const std::string& body) {
    std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TEST(SnapshotCount, CountsMarkedLinesAndFailsAsAbsent) {
    // The marker counts anywhere in a line, so the one after "x " makes three; the blank line adds
    // nothing.
    EXPECT_EQ(countSnapshotLines("com.apple.TimeMachine.1\n\ncom.apple.TimeMachine.2\nx com.apple.TimeMachine.3\n"), 3);
    EXPECT_EQ(countSnapshotLines("Snapshots for disk /:\n"), 0);
    EXPECT_EQ(countSnapshotLines("\xff\xfe"), std::nullopt);
    EXPECT_EQ(countLocalSnapshots(tool("two", "echo com.apple.TimeMachine.a; echo com.apple.TimeMachine.b; echo noise >&2")), 2);
    // A marked line is printed, yet the failing exit status discards it: nullopt, not 1.
    EXPECT_EQ(countLocalSnapshots(tool("refused", "echo com.apple.TimeMachine.a; exit 1")), std::nullopt);
    EXPECT_EQ(countLocalSnapshots("/nonexistent/tmutil"), std::nullopt);
}

TEST(FullDiskAccess, GrantedUnlessForced) {
    unsetenv("KELVO_FULL_DISK_ACCESS");
    EXPECT_EQ(checkFullDiskAccess(), FullDiskAccessStatus::granted);
    setenv("KELVO_FULL_DISK_ACCESS", "denied", 1);
    EXPECT_EQ(checkFullDiskAccess(), FullDiskAccessStatus::notGranted);
    // The environment belongs to the whole process, so the forced value is removed for later
    // tests.
    unsetenv("KELVO_FULL_DISK_ACCESS");
}

}  // namespace
}  // namespace kelvo::app
