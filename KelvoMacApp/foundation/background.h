#pragma once
// Slow work off the GUI thread. `offMain(pool, work)` runs `work` on the pool
// and resumes the awaiting coroutine on the GUI thread with its result, by
// value. The caller holds a QPointer to its receiver across the co_await and
// drops the result when the receiver is gone.
//
// Coroutine rules (see the README): parameters by value, no coroutine lambda
// that captures, and co_await only as a whole statement or initialiser.

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>
#include <qcoro/qcorofuture.h>

#include <type_traits>
#include <utility>

namespace kelvo::app {

template <typename Work>
auto offMain(QThreadPool& pool, Work work) -> QFuture<std::invoke_result_t<Work>> {
    return QtConcurrent::run(&pool, std::move(work));
}

}  // namespace kelvo::app
