// The observer registry and the table through which the engine reaches it:
// handles, stale handles, frees, and observers on real scans.

#include <gtest/gtest.h>

#include "engine-interface/KelvoEngine/callback_handles.h"
#include "engine-interface/KelvoEngine/engine_call.h"
#include "engine-interface/KelvoEngine/observer_table.h"
#include "engine-interface/tests/client_test_support.h"
#include "test-support/eicar.h"
#include "test-support/scratch_dir.h"

namespace kelvo::client {
namespace {

using testing::RecordingObserver;

std::string take_text(CallStatus& status) {
    // The text is copied out first, because the buffer must not be read once it has been given
    // back.
    std::string text(bytes_of(status.error_buf));
    give_back(status.error_buf);
    return text;
}

// The handle the registry will issue next, found by issuing one and dropping it.
std::uint64_t next_handle() {
    // The probe uses up a number itself: if it is issued 7, the next insert gets 8, which is the
    // answer. This holds only while nothing else inserts in between, and a second call to this
    // function moves the answer on by one.
    const std::uint64_t probe = callback_handles().insert(std::make_shared<RecordingObserver>());
    callback_handles().remove(probe);
    return probe + 1;
}

TEST(ClientObserverRegistry, HandlesStartAtOneIncreaseAndAreNeverReused) {
    // A registry of its own, because the shared one behind callback_handles() has a count that
    // depends on what ran before.
    CallbackHandles handles;
    auto observer = std::make_shared<RecordingObserver>();
    EXPECT_EQ(handles.insert(observer), 1u);
    EXPECT_EQ(handles.insert(observer), 2u);  // the same observer twice: two handles
    EXPECT_TRUE(handles.remove(1));
    EXPECT_FALSE(handles.remove(1));
    // Handle 1 is vacant by now, yet the next insert gets 3, so an old handle cannot come to mean
    // another observer.
    EXPECT_EQ(handles.insert(observer), 3u);
    EXPECT_EQ(handles.get(2), observer);
    EXPECT_EQ(handles.get(1), nullptr);
}

TEST(ClientObserverTable, AStaleHandleAnswersStatusTwoAndCallsNoObserver) {
    // The distance of 1000 keeps the handle clear of those issued so far and of the next few.
    const std::uint64_t never_issued = next_handle() + 1000;
    CallStatus status = fresh_status();
    observer_table().sized(never_issued, 1, 2, nullptr, &status);
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_text(status), "unexpectedStaleHandle");

    // Starts from a fresh status, since take_text has given the previous error buffer back.
    status = fresh_status();
    observer_table().walked(never_issued, 1, 2, 3, nullptr, &status);
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_text(status), "unexpectedStaleHandle");
}

TEST(ClientObserverTable, ReportsReachTheRegisteredObserver) {
    auto observer = std::make_shared<RecordingObserver>();
    const std::uint64_t handle = callback_handles().insert(observer);
    CallStatus status = fresh_status();
    observer_table().walked(handle, 1, 2, 3, nullptr, &status);
    observer_table().sized(handle, 4, 5, nullptr, &status);
    EXPECT_EQ(status.code, 0);
    ASSERT_EQ(observer->walked_reports().size(), 1u);
    // Field c holds the third number of a walked report, the bytes; in a sized report b holds the
    // total.
    EXPECT_EQ(observer->walked_reports()[0].c, 3u);
    ASSERT_EQ(observer->sized_reports().size(), 1u);
    EXPECT_EQ(observer->sized_reports()[0].b, 5u);
    // Without this the shared registry would go on holding the observer after the test.
    observer_table().free(handle);
}

TEST(ClientObserverTable, FreeingAHandleTwiceRemovesItOnceAndSaysSoTheSecondTime) {
    const std::uint64_t handle = callback_handles().insert(std::make_shared<RecordingObserver>());
    ::testing::internal::CaptureStdout();
    observer_table().free(handle);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(callback_handles().contains(handle));
    ::testing::internal::CaptureStdout();
    observer_table().free(handle);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "KelvoEngine: scan observer handle " + std::to_string(handle) + " was missing at free\n");
}

// Scans over a home of their own, with `count` caches for the junk scan.
class ClientObserverScan : public ::testing::Test {
protected:
    void write_caches(int count) {
        for (int i = 0; i < count; ++i) {
            kelvo::testing::write_file(home_ / ("Library/Caches/com.example.c" + std::to_string(i) + "/blob"),
                                       std::string(4096, 'x'));
        }
    }

    // Must stay declared before engine_, whose initializer uses it. Destruction runs in reverse,
    // so the engine is gone before its scratch directory.
    kelvo::testing::ScratchDir home_;
    std::unique_ptr<KelvoEngine> engine_ = testing::open_engine(home_.str(), (home_ / ".data").string());
};
using ClientObserverScanDeathTest = ClientObserverScan;

TEST_F(ClientObserverScan, SizedReportsArriveFromPoolWorkersAndTheHandleIsFreedAfterwards) {
    write_caches(5);
    auto observer = std::make_shared<RecordingObserver>();
    // Has to be taken directly before the scan: the scan's own insert is then the next one and
    // receives exactly this number.
    const std::uint64_t handle = next_handle();
    // Checks from within a report that the handle is still registered while the scan is running.
    observer->on_sized = [handle](std::uint64_t) { EXPECT_TRUE(callback_handles().contains(handle)); };
    const JunkScan scan = engine_->scanCleanup(false, observer);
    EXPECT_FALSE(callback_handles().contains(handle));

    const auto reports = observer->sized_reports();
    ASSERT_EQ(reports.size(), 5u);
    for (const auto& report : reports) {
        // Five caches were written, and each report carries the full total of 5 whatever its place
        // in the sequence.
        EXPECT_EQ(report.b, 5u);
        EXPECT_NE(report.thread, std::this_thread::get_id());
    }
    // Only the local pointer is left, so neither the registry nor the finished scan still holds
    // the observer.
    EXPECT_EQ(observer.use_count(), 1);  // the registry let go of it
}

TEST_F(ClientObserverScan, AScanWithoutObserverRegistersNothing) {
    write_caches(1);
    const std::uint64_t before = next_handle();
    engine_->scanCleanup(false, nullptr);
    // If the first probe got 7, before is 8. With nothing registered by the scan the second probe
    // gets 8 and the answer is 9; a registration would have made it 10.
    EXPECT_EQ(next_handle(), before + 1);  // only the probe's own handle went by
}

TEST_F(ClientObserverScan, AScanThatFailsStillFreesItsHandleAndReportsNothing) {
    auto observer = std::make_shared<RecordingObserver>();
    const std::uint64_t handle = next_handle();
    // This test loads no rules, so the scan fails before its first report. The handle must be
    // freed on this path too.
    const auto failed = engine_->scanMalware({home_.str()}, observer);
    ASSERT_FALSE(failed);
    EXPECT_EQ(message_of(failed.error()), "Malware rules aren't loaded");
    EXPECT_FALSE(callback_handles().contains(handle));
    EXPECT_TRUE(observer->sized_reports().empty());
    EXPECT_EQ(observer.use_count(), 1);
}

TEST_F(ClientObserverScan, AHandleThatGoesStaleDuringAScanEndsItAsEnginePanic) {
    // The test needs at least two reports, one to drop the handle and a later one to find it
    // missing; 200 files at one report per 50 leave room for that.
    kelvo::testing::ScratchDir dir;
    // Scripts, which the scan does not pass over; it reports every 50th.
    for (int i = 0; i < 200; ++i) kelvo::testing::write_file(dir / ("f" + std::to_string(i) + ".sh"), "#!/bin/sh\n");
    ASSERT_TRUE(engine_->loadMalwareRules(KELVO_PROJECT_RULES_DIR));

    auto observer = std::make_shared<RecordingObserver>();
    const std::uint64_t handle = next_handle();
    // The first report drops the registration, so the next one finds none.
    observer->on_sized = [handle](std::uint64_t) { callback_handles().remove(handle); };
    ::testing::internal::CaptureStdout();
    const auto failed = engine_->scanMalware({dir.str()}, observer);
    // Ends the capture before the assertion below, which would otherwise return from the test with
    // stdout still captured.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(),
              CallError(BridgeError::enginePanic(
                  "Callback interface failure: UnexpectedCallbackError { reason: \"unexpectedStaleHandle\" }")));
    // The free at the end of the scan runs even though the scan failed, and finds the handle
    // already removed by the observer.
    EXPECT_EQ(printed, "KelvoEngine: scan observer handle " + std::to_string(handle) + " was missing at free\n");
}

// scanCleanup returns a plain JunkScan, with no place for an error, so the stale handle that
// scanMalware returns as enginePanic ends the process here.
TEST_F(ClientObserverScanDeathTest, AStaleHandleInAnOperationWithoutErrorPathStopsTheApplication) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test from its start and so writes these files in a home of its own. Three
    // caches leave further reports to come after the one that removes the handle.
    write_caches(3);
    EXPECT_DEATH(
        {
            auto observer = std::make_shared<RecordingObserver>();
            const std::uint64_t handle = next_handle();
            observer->on_sized = [handle](std::uint64_t) { callback_handles().remove(handle); };
            engine_->scanCleanup(false, observer);
        },
        "Callback interface failure.*unexpectedStaleHandle");
}

}  // namespace
}  // namespace kelvo::client
