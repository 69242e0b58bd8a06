#pragma once
// Waiting for a photo store call without blocking the main thread: the wait
// runs on the pool, and the result comes back by value.

#include <QFuture>
#include <QThreadPool>

#include <memory>

#include "KelvoKit/KelvoStore/library_store.h"
#include "KelvoMacApp/foundation/background.h"

namespace kelvo::app {

template <class T>
QFuture<kit::StoreResult<T>> waitForStore(QThreadPool& pool, kit::StoreFuture<T> call) {
    auto waiting = std::make_shared<kit::StoreFuture<T>>(std::move(call));
    return offMain(pool, [waiting] { return waiting->get(); });
}

}  // namespace kelvo::app
