#pragma once
// The bytes of decoded pictures held at once across the process's threads.
// Full-size decodes (a 12-MP PNG is 36 MB) would otherwise pile up as many as
// there are threads asking, so peak memory would depend on how many large
// pictures happen to be decoded together; with a budget it stays flat.

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace kelvo::platform {

class DecodeBudget {
public:
    explicit DecodeBudget(std::size_t capacity) : capacity_(capacity) {}
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // Bytes taken from the budget until it is destroyed.
    class Lease {
    public:
        Lease(DecodeBudget& budget, std::size_t bytes) : budget_(&budget), bytes_(bytes) {}
        Lease(Lease&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.budget_ = nullptr; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (budget_) budget_->release(bytes_);
        }

    private:
        DecodeBudget* budget_;
        std::size_t bytes_;
    };

    // Waits until `bytes` fit beside what others hold. A request larger than
    // the whole budget waits until nothing else is held, then runs alone.
    [[nodiscard]] Lease acquire(std::size_t bytes);

    std::size_t held() const;

private:
    void release(std::size_t bytes);

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t held_ = 0;
};

}  // namespace kelvo::platform
