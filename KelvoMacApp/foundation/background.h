#pragma once
// Slow work off the GUI thread, on one of the app's executors
// (app_executors.h). `offMain(executor, work)` runs `work` there and resumes
// the awaiting coroutine on the GUI thread with its result, by value;
// `offMain(executor, function, arguments...)` calls `function` with copies of
// the arguments (a member function's object first), so a coroutine starts an
// engine call without a lambda in its body. The caller holds a QPointer to
// its receiver across the co_await and drops the result when the receiver is
// gone.
//
// Coroutine rules (see the README): parameters by value, no coroutine lambda
// that captures, and co_await only as a whole statement or initialiser.

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>
#include <qcoro/qcorofuture.h>

#include <functional>
#include <type_traits>
#include <utility>

#include "KelvoMacApp/foundation/serial_queue.h"

namespace kelvo::app {

template <typename Work>
auto offMain(QThreadPool& pool, Work work) -> QFuture<std::invoke_result_t<Work>> {
    return QtConcurrent::run(&pool, std::move(work));
}

template <typename Work>
auto offMain(SerialQueue& queue, Work work) -> QFuture<std::invoke_result_t<Work>> {
    return queue.run(std::move(work));
}

template <typename Executor, typename Function, typename First, typename... Rest>
auto offMain(Executor& executor, Function function, First first, Rest... rest)
    -> QFuture<std::invoke_result_t<Function, First&, Rest&...>> {
    return offMain(executor, [function, first = std::move(first), ... rest = std::move(rest)]() mutable {
        return std::invoke(function, first, rest...);
    });
}

}  // namespace kelvo::app
