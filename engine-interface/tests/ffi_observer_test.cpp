// Progress reports cross to the application's observer table from the pool
// workers of a scan, all before the scan call returns, and the handle is freed
// once when the call ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine-interface/tests/ffi_test_support.h"
#include "engine-interface/tests/slow_tree.h"
#include "test-support/scratch_dir.h"

namespace kelvo::ffi {
namespace {

using namespace kelvo::ffi::testing;

// Runs scans through the exported C functions and checks what reaches the recording observer
// table. SetUp registers that table and clears the log, which all tests in the process share. Each
// test then passes an encoded handle with the scan, waits for the call to return, and reads the
// log for the handle, the calling threads and the single release.
class FfiObserver : public ::testing::Test {
protected:
    void SetUp() override { use_recording_table(); }
};

TEST_F(FfiObserver, WalkedReportsComeFromPoolWorkersDuringTheWalk) {
    SlowTree tree;
    TestEngine engine;
    CallStatus status = fresh_status();
    const CallBuffer result = kelvo_ffi_fn_method_kelvoengine_scan_storage(engine.ref(), buffer_of(tree.root()),
                                                                           buffer_of(observer_value(9)), &status);
    ASSERT_EQ(status.code, 0);
    take_bytes(result);

    ObserverLog& log = observer_log();
    const std::lock_guard guard(log.lock);
    ASSERT_FALSE(log.walked.empty());
    for (const ObserverLog::Report& report : log.walked) {
        EXPECT_EQ(report.handle, 9u);
        EXPECT_NE(report.thread, std::this_thread::get_id());
        // Files counted so far, so a report may show any number up to the tree's 300.
        EXPECT_LE(report.a, std::uint64_t{SlowTree::kFiles});
        EXPECT_GE(report.b, 1u);  // folders, the root included
    }
    EXPECT_TRUE(log.sized.empty());
    EXPECT_EQ(log.freed, std::vector<std::uint64_t>{9});
}

TEST_F(FfiObserver, SizedReportsComeFromPoolWorkersDuringTheJunkScan) {
    TestEngine engine;
    // Six cache folders give six items to size, hence the total of 6 in every report below.
    for (int i = 0; i < 6; ++i) {
        kelvo::testing::write_file(engine.home() + "/Library/Caches/com.example." + std::to_string(i) + "/blob",
                                   std::string(4096, 'x'));
    }
    CallStatus status = fresh_status();
    take_bytes(kelvo_ffi_fn_method_kelvoengine_scan_cleanup(engine.ref(), 0, buffer_of(observer_value(10)), &status));
    // Removed before the assertion, which would leave the test on failure. The home is shared, and
    // leftover caches would change the counts of later tests.
    kelvo::testing::remove_tree(engine.home() + "/Library");
    ASSERT_EQ(status.code, 0);

    ObserverLog& log = observer_log();
    const std::lock_guard guard(log.lock);
    ASSERT_EQ(log.sized.size(), 6u);
    std::vector<std::uint64_t> done;
    for (const ObserverLog::Report& report : log.sized) {
        EXPECT_EQ(report.handle, 10u);
        EXPECT_EQ(report.b, 6u);
        EXPECT_NE(report.thread, std::this_thread::get_id());
        done.push_back(report.a);
    }
    // Workers may log in any order, so the values are sorted first; each of 1 to 6 must then
    // appear exactly once.
    std::sort(done.begin(), done.end());
    EXPECT_EQ(done, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(log.freed, std::vector<std::uint64_t>{10});
}

TEST_F(FfiObserver, AScanWithoutObserverNeverCallsTheTable) {
    TestEngine engine;
    kelvo::testing::write_file(engine.home() + "/Library/Caches/com.example.none/blob", std::string(4096, 'x'));
    CallStatus status = fresh_status();
    // The observer argument is a single zero byte here, the encoding of an absent value.
    take_bytes(kelvo_ffi_fn_method_kelvoengine_scan_cleanup(engine.ref(), 0, buffer_of(no_observer()), &status));
    kelvo::testing::remove_tree(engine.home() + "/Library");
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(observer_log().sized.empty());
    EXPECT_TRUE(observer_log().freed.empty());
}

TEST_F(FfiObserver, AFailedWalkedReportIsAFaultNotAWalkError) {
    SlowTree tree;
    TestEngine engine;
    // Set after SetUp, whose clear resets both fields, and before the scan, so the first walked
    // report already answers with the failure.
    observer_log().fail_with_code = 2;
    observer_log().fail_text = "gone";
    CallStatus status = fresh_status();
    kelvo_ffi_fn_method_kelvoengine_scan_storage(engine.ref(), buffer_of(tree.root()), buffer_of(observer_value(11)),
                                                 &status);
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_status_text(status), "Callback interface failure: UnexpectedCallbackError { reason: \"gone\" }");
    // The handle is released once even when the observer itself failed.
    EXPECT_EQ(observer_log().freed, std::vector<std::uint64_t>{11});

    // The failed walk left no map behind.
    status = fresh_status();
    // One zero byte is an absent node, so even the root is missing.
    EXPECT_EQ(take_bytes(kelvo_ffi_fn_method_kelvoengine_map_node(engine.ref(), 0, &status)), std::string(1, '\0'));
}

}  // namespace
}  // namespace kelvo::ffi
