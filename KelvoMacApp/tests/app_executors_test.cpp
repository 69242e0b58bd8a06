// The app's executors: the serial queue runs its jobs one at a time, in the
// order handed in, on one thread that is not the caller's, and hands back a
// job's result or what it threw; `offMain` with a function and arguments
// calls it there with copies.
#include <gtest/gtest.h>

#include <QFuture>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "KelvoMacApp/foundation/app_executors.h"
#include "KelvoMacApp/foundation/background.h"

namespace kelvo::app {
namespace {

TEST(AppExecutors, TheSerialQueueRunsOneJobAtATimeInOrderOffTheCaller) {
    AppExecutors executors;
    std::mutex mutex;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    std::atomic<int> inside = 0, mostInside = 0;
    std::vector<QFuture<int>> answers;
    for (int i = 0; i < 50; ++i)
        answers.push_back(offMain(executors.serial(), [&, i] {
            mostInside = std::max(mostInside.load(), ++inside);
            std::this_thread::yield();
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
                threads.insert(std::this_thread::get_id());
            }
            --inside;
            return i * 2;
        }));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(answers[i].result(), i * 2);
    std::lock_guard lock(mutex);
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(mostInside, 1);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST(AppExecutors, AThrowingJobReachesItsFutureAndTheQueueGoesOn) {
    AppExecutors executors;
    QFuture<int> failing = offMain(executors.serial(), []() -> int { throw std::runtime_error("disk gone"); });
    QFuture<int> next = offMain(executors.serial(), [] { return 7; });
    EXPECT_THROW(failing.waitForFinished(), std::runtime_error);
    EXPECT_EQ(next.result(), 7);
}

struct Recorder {
    std::string joined(const std::string& a, int b) { return a + std::to_string(b); }
};

TEST(AppExecutors, OffMainCallsAFunctionWithCopiesOfItsArguments) {
    AppExecutors executors;
    auto recorder = std::make_shared<Recorder>();
    std::string text = "moved ";
    QFuture<std::string> onPool = offMain(executors.pool(), &Recorder::joined, recorder, text, 3);
    QFuture<std::string> onQueue = offMain(executors.serial(), &Recorder::joined, recorder, text, 4);
    text = "changed";
    EXPECT_EQ(onPool.result(), "moved 3");
    EXPECT_EQ(onQueue.result(), "moved 4");
}

}  // namespace
}  // namespace kelvo::app
