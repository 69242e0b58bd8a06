#include "KelvoMacApp/pages/network/network_refresh_loop.h"

#include <QPointer>

#include "KelvoMacApp/model/security_store.h"

namespace kelvo::app {

namespace {
// Callbacks are built outside coroutine bodies (see README).
void after(platform::Timers& timers, std::chrono::milliseconds pause, QPointer<NetworkRefreshLoop> loop,
           std::function<void(NetworkRefreshLoop&)> next) {
    timers.after(pause, [loop, next = std::move(next)] {
        if (loop) next(*loop);
    });
}
}  // namespace

NetworkRefreshLoop::NetworkRefreshLoop(SecurityStore& store, platform::Timers& timers, QObject* parent)
    : QObject(parent), store_(store), timers_(timers) {}

NetworkRefreshLoop::~NetworkRefreshLoop() { stop(); }

void NetworkRefreshLoop::start() {
    if (running_) return;
    running_ = true;
    pass(++round_);
}

void NetworkRefreshLoop::stop() {
    running_ = false;
    ++round_;
}

QCoro::Task<> NetworkRefreshLoop::pass(int round) {
    QPointer<NetworkRefreshLoop> self(this);
    co_await store_.refreshNetwork();
    if (!self || !running_ || round != round_) co_return;
    after(timers_, kPause, self, [round](NetworkRefreshLoop& loop) {
        if (loop.running_ && round == loop.round_) loop.pass(round);
    });
}

}  // namespace kelvo::app
