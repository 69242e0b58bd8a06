#pragma once
// The oneTBB arena the photos scan's analyses run in. Every thread that
// analyses keeps memory after it: its allocator arena grown to a decoded
// picture's worth and OpenCV's buffers (the face cascades are lent to one
// search at a time, not kept per thread). An analysis's own
// oneTBB measures left to oneTBB's workers touched a dozen threads and the
// memory of each; inside this arena they run on the threads of the analyses
// themselves (its slots are kept for the threads that enter, no worker
// joins), as `kelvo-photos analyze --threads N` does. The analyses come from
// the app's pool, never more at once than the arena has slots (the scan
// starts one only when one has ended). Qt-free: oneTBB's headers and Qt's
// keywords clash.

#include <cstddef>
#include <functional>
#include <memory>

namespace kelvo::app {

class PhotoAnalysisArena {
public:
    // Room for `slots` analyses at once.
    explicit PhotoAnalysisArena(std::size_t slots);
    ~PhotoAnalysisArena();
    PhotoAnalysisArena(const PhotoAnalysisArena&) = delete;
    PhotoAnalysisArena& operator=(const PhotoAnalysisArena&) = delete;

    // Runs `job` on the calling thread inside the arena. A job reports its
    // own result; anything it throws is dropped with it.
    void run(const std::function<void()>& job);

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};

}  // namespace kelvo::app
