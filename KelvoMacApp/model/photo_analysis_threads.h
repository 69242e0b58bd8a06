#pragma once
// A few threads of the photos scan's own for its analyses. Every thread that
// analyses keeps memory after it: its allocator arena grown to a decoded
// picture's worth, its own face cascades, OpenCV's buffers. Spread over the
// app's pool and oneTBB's workers, a scan's analyses touched a dozen threads
// and the memory of each; here the same few threads do them all, one job at a
// time each, and an analysis's own oneTBB measures run on these threads too
// (one oneTBB arena of their number, no workers), as `kelvo-photos analyze
// --threads N` does. Qt-free: oneTBB's headers and Qt's keywords clash.

#include <cstddef>
#include <functional>
#include <memory>

namespace kelvo::app {

class PhotoAnalysisThreads {
public:
    // `count` threads, started with the first job.
    explicit PhotoAnalysisThreads(std::size_t count);
    // Drops the jobs not started and waits for the ones running.
    ~PhotoAnalysisThreads();
    PhotoAnalysisThreads(const PhotoAnalysisThreads&) = delete;
    PhotoAnalysisThreads& operator=(const PhotoAnalysisThreads&) = delete;

    // Runs `job` on the first free thread, jobs in the order given. A job
    // reports its own result; anything it throws is dropped with it.
    void run(std::function<void()> job);
    // Waits for the jobs given, then ends the threads, so what they kept
    // goes back for other threads to use; the next job starts them again.
    void stop();

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};

}  // namespace kelvo::app
