#pragma once
// Work that must reach its target one job at a time, in the order handed in,
// off the GUI thread: the engine's serial work queue, answering with a
// QFuture the GUI thread's coroutine awaits. Going away runs every job still
// queued, then ends its thread; it must not happen on that thread.

#include <QFuture>
#include <QPromise>

#include <exception>
#include <type_traits>
#include <utility>

#include "engine/base/work_queue.h"

namespace kelvo::app {

class SerialQueue {
public:
    SerialQueue() : queue_(pool::WorkQueue::kSerial) {}

    // Queues `work`; the future gets its result, or what it threw.
    template <typename Work>
    auto run(Work work) -> QFuture<std::invoke_result_t<Work>> {
        using Result = std::invoke_result_t<Work>;
        QPromise<Result> promise;
        QFuture<Result> future = promise.future();
        promise.start();
        queue_.post([promise = std::move(promise), work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    work();
                else
                    promise.addResult(work());
            } catch (...) {
                promise.setException(std::current_exception());
            }
            promise.finish();
        });
        return future;
    }

private:
    pool::WorkQueue queue_;
};

}  // namespace kelvo::app
