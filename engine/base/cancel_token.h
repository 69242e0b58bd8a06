#pragma once
// A shared cancel flag: copies share one flag, which is set once and never
// cleared. A new scan gets a new token.

#include <atomic>
#include <memory>

namespace kelvo {

class CancelToken {
public:
    CancelToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { flag_->store(true, std::memory_order_relaxed); }
    bool is_cancelled() const { return flag_->load(std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace kelvo
