#pragma once
// Every thread the app starts for itself is one of these:
// - the GUI thread: the model, its stores and the views. Coroutines resume
//   here; nothing here waits for work on the others.
// - `pool()`: slow work that may run side by side (engine calls, file, key
//   and photo reads, the photo analyses, a long reply's text measures).
// - `serial()`: work that must reach its target one job at a time, in the
//   order asked (the engine's ignore list).
// Work reaches them through `offMain` (background.h). The libraries keep
// threads of their own: the engine's oneTBB walks, the MCP server's
// connections, the photo store's queue.

#include <QThreadPool>

#include "KelvoMacApp/foundation/serial_queue.h"

namespace kelvo::app {

class AppExecutors {
public:
    AppExecutors() = default;
    // Waits for the pool's work, then for the serial queue's.
    ~AppExecutors() { pool_.waitForDone(); }
    AppExecutors(const AppExecutors&) = delete;
    AppExecutors& operator=(const AppExecutors&) = delete;

    QThreadPool& pool() { return pool_; }
    SerialQueue& serial() { return serial_; }

private:
    // Pool work may queue serial work: the pool ends first.
    SerialQueue serial_;
    QThreadPool pool_;
};

}  // namespace kelvo::app
