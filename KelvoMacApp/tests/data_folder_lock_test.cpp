// One app per data folder where no handover can run: the second is refused
// while the first holds the lock, and may start once it is gone.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "KelvoMacApp/app/data_folder_lock.h"

namespace kelvo::app {
namespace {

using Kind = DataFolderLock::Refusal::Kind;

TEST(DataFolderLock, ASecondAppOnTheSameFolderIsRefusedUntilTheFirstIsGone) {
    QTemporaryDir scratch;
    // Neither "deep" nor "Kelvo" exists yet, so take() must create the missing folders itself.
    const std::string data = scratch.filePath("deep/Kelvo").toStdString();
    // An optional lets the test give up the lock halfway through, with reset().
    std::optional<DataFolderLock> first;
    {
        auto taken = DataFolderLock::take(data);
        ASSERT_TRUE(taken) << taken.error().text;
        // The lock moves into first and taken is destroyed at the closing brace. The moved-from
        // object must not release the lock, or the second attempt would succeed.
        first.emplace(std::move(*taken));
    }
    // Both attempts come from this one process, so the lock has to refuse a second holder within a
    // process as well.
    const auto second = DataFolderLock::take(data);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().kind, Kind::heldElsewhere);
    EXPECT_TRUE(DataFolderLock::take(scratch.filePath("other").toStdString())) << "another data folder is free";
    first.reset();
    EXPECT_TRUE(DataFolderLock::take(data));
}

TEST(DataFolderLock, AnOddLockFileIsNeverOpenedThroughOrWaitedOn) {
    QTemporaryDir scratch;
    const std::filesystem::path root = scratch.path().toStdString();
    const struct {
        const char* what;
        // A plain function returning void, because gtest's ASSERT macros can only be used in one.
        void (*plant)(const std::filesystem::path& lock);
    } cases[] = {
        {"a FIFO", [](const std::filesystem::path& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
        {"a link", [](const std::filesystem::path& lock) { std::filesystem::create_symlink("/dev/null", lock); }},
        {"a folder", [](const std::filesystem::path& lock) { std::filesystem::create_directory(lock); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, named 0, 1 and 2, so what one plants can't affect the
        // next.
        const std::filesystem::path data = root / std::to_string(n++);
        std::filesystem::create_directory(data);
        c.plant(data / DataFolderLock::kFileName);
        // Opening a FIFO can block until another process opens its other end, and following the
        // link would reach a device that opens without trouble. Both must be refused at once.
        const auto taken = DataFolderLock::take(data.string());
        ASSERT_FALSE(taken);
        // This refusal differs from heldElsewhere: no other app has the folder, the lock itself
        // can't be had.
        EXPECT_EQ(taken.error().kind, Kind::unavailable);
    }
}

}  // namespace
}  // namespace kelvo::app
