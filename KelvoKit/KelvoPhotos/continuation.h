#pragma once
// Waits for one platform callback. resumer() gives the callable to hand to
// the platform; whatever thread calls it first resumes the waiter, and any
// later call is ignored, so a platform that calls back twice cannot break
// the promise. Internal to KelvoPhotos.

#include <atomic>
#include <future>
#include <memory>
#include <utility>

namespace kelvo::kit {

template <class T>
class Continuation {
public:
    Continuation() : state_(std::make_shared<State>()), future_(state_->promise.get_future()) {}

    auto resumer() const {
        return [state = state_](T value) {
            if (!state->resumed.test_and_set()) state->promise.set_value(std::move(value));
        };
    }

    T wait() { return future_.get(); }

private:
    struct State {
        std::promise<T> promise;
        std::atomic_flag resumed;
    };
    std::shared_ptr<State> state_;
    std::future<T> future_;
};

}  // namespace kelvo::kit
