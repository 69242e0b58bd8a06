/*
 * Carries a task from a calling thread to the context's thread and blocks the caller until a reply
 * or failure is back. call() queues the task on the context's event loop, runModelTask awaits it
 * there and fills a PendingCall, and the two sides meet on the mutex and condition variable in
 * Shared. Both objects are held by shared_ptr, so a task that finishes after close() has released
 * its caller still writes to live memory.
 */
#include "KelvoMacApp/model/agents/model_thread_gate.h"

#include <QThread>

#include <exception>
#include <optional>
#include <stdexcept>

#include "KelvoMCP/tool_error.h"

namespace kelvo::app {

struct ModelThreadGate::Shared {
    std::mutex lock;
    std::condition_variable changed;
    bool closed = false;
};

namespace {
struct PendingCall {
    std::optional<mcp::JSON> reply;
    std::exception_ptr failure;
    bool done = false;
};

// Takes its parameters by value so the coroutine's frame owns them: the posted lambda may be
// destroyed while the task is still suspended.
QCoro::Task<> runModelTask(std::shared_ptr<ModelThreadGate::Shared> shared, std::shared_ptr<PendingCall> pending,
                           ModelTask task) {
    std::optional<mcp::JSON> reply;
    std::exception_ptr failure;
    try {
        mcp::JSON value = co_await task();
        reply = std::move(value);
    } catch (...) {
        failure = std::current_exception();
    }
    {
        // Locked only once the task is over, so a long task never holds up close() or other
        // callers.
        std::lock_guard guard(shared->lock);
        pending->reply = std::move(reply);
        pending->failure = failure;
        pending->done = true;
    }
    shared->changed.notify_all();
}

void post(QObject& context, std::shared_ptr<ModelThreadGate::Shared> shared, std::shared_ptr<PendingCall> pending,
          ModelTask task) {
    QMetaObject::invokeMethod(
        &context,
        [shared = std::move(shared), pending = std::move(pending), task = std::move(task)] {
            runModelTask(shared, pending, task);
        },
        Qt::QueuedConnection);
}
}  // namespace

ModelThreadGate::ModelThreadGate(QObject& context) : context_(&context), shared_(std::make_shared<Shared>()) {}

mcp::JSON ModelThreadGate::call(ModelTask task) {
    {
        std::lock_guard guard(shared_->lock);
        if (shared_->closed) throw mcp::ToolError{kClosedMessage};
    }
    // Waiting here would hold the very thread the task needs.
    if (QThread::currentThread() == context_->thread())
        throw std::logic_error("a model task is called through the gate from the model's own thread");
    auto pending = std::make_shared<PendingCall>();
    post(*context_, shared_, pending, std::move(task));
    std::unique_lock guard(shared_->lock);
    shared_->changed.wait(guard, [&] { return pending->done || shared_->closed; });
    // Tests `done` and not `closed`, so a reply that arrived before the gate closed is still
    // delivered.
    if (!pending->done) throw mcp::ToolError{kClosedMessage};
    if (pending->failure) std::rethrow_exception(pending->failure);
    return *pending->reply;
}

void ModelThreadGate::close() {
    {
        std::lock_guard guard(shared_->lock);
        shared_->closed = true;
    }
    shared_->changed.notify_all();
}

}  // namespace kelvo::app
