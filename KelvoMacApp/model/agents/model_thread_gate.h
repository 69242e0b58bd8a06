#pragma once
// How a tool call that arrives on one of the MCP server's threads reaches the
// model, which lives on the GUI thread: the call is posted there and runs as
// a task, and the server's thread waits for its reply. Closing the gate (the
// server stops, the app quits) answers every waiting call with an error at
// once, so no server thread is left waiting on a model that is going.

#include <QObject>
#include <qcoro/qcorotask.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "KelvoMCP/json.h"

namespace kelvo::app {

// One call's work on the GUI thread; it may throw mcp::ToolError.
using ModelTask = std::function<QCoro::Task<mcp::JSON>()>;

class ModelThreadGate {
public:
    // The sentence a call gets when the gate closes before it is answered.
    static constexpr const char* kClosedMessage = "Kelvo is closing its agent server. Try again in a moment.";

    // `context` lives on the thread the tasks run on and outlives every call.
    explicit ModelThreadGate(QObject& context);

    // Runs `task` on the context's thread and returns its reply, or rethrows
    // its failure. Never called on that thread, which would wait on itself:
    // there it throws std::logic_error and runs nothing. Throws
    // mcp::ToolError with kClosedMessage once the gate is closed.
    mcp::JSON call(ModelTask task);

    // Answers every waiting call with kClosedMessage; later calls get it at once.
    void close();

    struct Shared;

private:
    QObject* context_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace kelvo::app
